// GameScene: the dialogs that lead out of the room, and leaving.
#include "fishing/game_scene.h"

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "hall/gongxi.h"
#include "net/connections.h"
#include "state/game_hall_state.h"

// Takes the player out of the room, with a dialog first and the teardown after it. GameQuit and
// other flows raise the dialog through showDialog; its OK button runs queding, which ends the
// scene, and its close button runs quxiao, which only takes the dialog down. m_leaveOpen stops a
// repeated request from building the dialog again, and once queding has set m_closing, both it and
// GameQuit return at once.
void GameScene::GameQuit() {
    if (m_closing || m_leaveOpen) return;
    m_leaveOpen = true;
    showDialog(cGameType == 1 ? "bs_exit" : "fisheries_exit", 10000, true);
}

bool GameScene::dialogOpen() const { return getChildByTag(kDialogTag) != nullptr; }

// A dialog already up under kDialogTag is replaced, not stacked. The text goes through the
// formatter only when fill is given, so a plain text may hold a percent sign.
void GameScene::showDialog(const char* textKey, int z, bool withCancel, const std::string& fill) {
    if (dialogOpen()) removeChildByTag(kDialogTag);
    std::string text = GameData::sharedGameData()->stringFromKey(textKey);
    if (!fill.empty()) text = eng::stringFormat(text.c_str(), fill.c_str());
    eng::RefPtr<Gongxi> dialog = Gongxi::create(7, text);
    if (!dialog) return;
    eng::Node* panel = dialog->getChildByTag(Gongxi::kPanelTag);
    // The buttons are placed in the panel's own coordinates, so its real size is preferred; the
    // constants stand in when the dialog has no panel and the buttons hang on the dialog itself.
    const eng::Size ps = panel ? panel->getContentSize() : eng::Size(Gongxi::kPanelWidth, Gongxi::kPanelHeight);
    eng::RefPtr<eng::Menu> buttons = eng::Menu::create();
    buttons->setPosition(0, 0);
    eng::RefPtr<eng::MenuItem> ok = eng::SpriteButton::create(eng::Sprite::createFromFrame("XR_qd.png"),
                                                              eng::Sprite::createFromFrame("XR_qd_d.png"),
                                                              [this](eng::Ref*) {
                                                                  GameBeginServices::buttonSound();
                                                                  queding();
                                                              });
    ok->setPosition(ps.width / 2, 0.18f * ps.height);
    buttons->addChild(ok);
    if (withCancel) {
        eng::RefPtr<eng::MenuItem> close = eng::SpriteButton::create(
            eng::Sprite::createFromFrame("hall_menu_X.png"),
            eng::Sprite::createFromFrame("hall_menu_X_d.png"), [this](eng::Ref*) {
                GameBeginServices::buttonSound();
                quxiao();
            });
        close->setPosition(ps.width - 10, ps.height - 10);
        buttons->addChild(close);
    }
    if (panel) {
        panel->addChild(buttons, 100);
    } else {
        dialog->addChild(buttons, 100);
    }
    addChild(dialog, z, kDialogTag);
}

void GameScene::quxiao() {
    removeChildByTag(kDialogTag);
    m_leaveOpen = false;
}

void GameScene::queding() {
    if (m_closing) return;
    // Credits the server sent before the player left are the player's: apply them first.
    m_frames->poll();
    // Logged after the poll, so that the totals and the coin balance include the credits just
    // applied.
    logBooks();
    if (m_match) m_match->leaving();
    m_leaveOpen = false;
    m_closing = true;
    m_loopRunning = false;
    GameBeginServices::stopMusic();
    eng::Audio::instance().stopAllEffects();
    unscheduleAllCallbacks();
    stopAllActions();
    // The socket closes only after the last poll, which still needs it. The save files are synced
    // after that, when the final credits have been handled.
    net::gameSocket().CloseSocket();
    data::syncSaveFiles();
    GameHallState::binGame = 0;
    // Nothing of a match reaches the next room.
    cGameType = 0;
    GameHallState::bJiuji = 0;
    // With no leave handler set, leaving ends the whole engine loop instead of going to another
    // screen.
    if (s_leave) {
        s_leave();
    } else {
        eng::Conductor::instance().end();
    }
}

void GameScene::logBooks() const {
    eng::log("books: %lld bets for %lld coins, %lld credits applied for %lld coins; coins now %d",
             static_cast<long long>(books.bets), static_cast<long long>(books.betCoins),
             static_cast<long long>(books.credits), static_cast<long long>(books.creditCoins),
             data::readSaveFile(data::kGameMoney));
}
