/*
 * Builds a contact panel in the middle of the screen out of three table texts, and pops it out
 * again on its close button. init makes the panel first, because the three text steps measure it
 * and hang their labels on it, so their positions are panel coordinates. Names and values come
 * from separate texts and meet at 0.47 of the panel width; nothing but the order of the rows ties
 * a value to its name. The closing flag lets the pop-out start once.
 */
#include "hall/game_help.h"

#include <vector>

#include "data/game_data.h"
#include "engine/scene/conductor.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_links.h"

namespace {

constexpr eng::Rgb kTextColor{244, 255, 244};
constexpr eng::Rgb kNoteColor{208, 233, 221};
constexpr int kValuePieces = 4;  // of "help_callUs1"; piece 1 is not a number
constexpr int kNoteLines = 2;
constexpr float kValueX = 0.47f;      // of the panel width: where the values start
constexpr float kFrameMargin = 24;   // kept free inside the panel's frame

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

}  // namespace

eng::RefPtr<GameHelp> GameHelp::createScene() {
    eng::RefPtr<GameHelp> p(new GameHelp());
    // When init fails, p releases the half-built panel here, so the caller gets a finished panel
    // or null.
    return p->init() ? p : nullptr;
}

bool GameHelp::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    visibleSize = Conductor::instance().getVisibleSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(visibleSize.width / 2, visibleSize.height / 2);
    dialog::popIn(this);

    panel = NineSlice::createFromFrame("bs_kuang.png", Rect(50, 50, 50, 50));
    panel->setContentSize({400, 300});
    panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(panel);
    const Size ps = panel->getContentSize();

    RefPtr<Sprite> title = Sprite::createFromFrame("kefu_title.png");
    title->setScale(0.8f);
    title->setPosition(ps.width / 2, ps.height);
    panel->addChild(title, kDecorationZ);
    panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png", {ps.width - 10, ps.height - 10},
                                        [this](Ref*) { exit(); }),
                    kDecorationZ);

    addContactNames();
    addContactValues();
    addClosingNote();
    dialog::swallowTouches(this);
    return true;
}

void GameHelp::addContactNames() {
    const eng::Size ps = panel->getContentSize();
    const std::vector<std::string> lines = dialog::splitLines(tableText("help_callUs"));
    const int n = static_cast<int>(lines.size()) - 1;
    // Four lines give n = 3 and q = 1, so the rows stand at 0.8, 0.7, 0.6 and 0.5 of the height.
    // The values sit at fixed heights that match q = 1, which holds for four or five names;
    // another number of lines shifts the names away from them.
    const int q = (n - 1) / 2;  // truncating, as the message dialog's layout
    for (int j = 0; j <= n; ++j) {
        auto label = eng::Label::createWithFont(lines[static_cast<size_t>(j)], GameHallLayer::wordKind, 28);
        label->setColor(kTextColor);
        // Anchored at its right end, so names of different lengths all stop at the same x and grow
        // to the left.
        label->setAnchorPoint({1, 0});
        label->setPosition(0.47f * ps.width,
                           ps.height * (0.1f * static_cast<float>(q) + 0.7f - 0.1f * static_cast<float>(j)));
        panel->addChild(label);
    }
}

void GameHelp::addContactValues() {
    const eng::Size ps = panel->getContentSize();
    std::vector<std::string> pieces = dialog::splitLines(tableText("help_callUs1"));
    // Pads a short text with empty strings and drops extra pieces, so the index below stays in
    // range.
    pieces.resize(kValuePieces);
    for (int l = 0; l < kValuePieces; ++l) {
        const std::string& piece = pieces[static_cast<size_t>(l)];
        if (l == 1) {
            // Lined up with the numbers, clear of the colon of its name, and narrowed to
            // end inside the frame: an address runs longer than a number.
            auto label = eng::Label::createWithFont(piece, "Arial", 24);
            label->setColor(kTextColor);
            label->setAnchorPoint({0, 0});
            label->setPosition(kValueX * ps.width, 0.7f * ps.height);
            // For the 400 wide panel this leaves 400 * 0.53 - 24 = 188 units.
            dialog::fitWidth(label.get(), ps.width * (1 - kValueX) - kFrameMargin);
            panel->addChild(label);
            continue;
        }
        auto digits = eng::CharMapLabel::create(piece, "img/zpwenzi.png", 20, 23, '0');
        digits->setScale(0.9f);
        digits->setAnchorPoint({0, 0});
        // Pieces 0, 2 and 3 land at 0.81, 0.61 and 0.51, each 0.01 of the height (3 units) above
        // its name's row.
        digits->setPosition(kValueX * ps.width, ps.height * (0.81f - 0.1f * static_cast<float>(l)));
        panel->addChild(digits);
    }
}

void GameHelp::addClosingNote() {
    const eng::Size ps = panel->getContentSize();
    std::vector<std::string> lines = dialog::splitLines(tableText("help_callUs2"));
    // As with the values, a missing line becomes an empty label and a third one is dropped.
    lines.resize(kNoteLines);
    for (int i = 0; i < kNoteLines; ++i) {
        auto label = eng::Label::createWithFont(lines[static_cast<size_t>(i)], GameHallLayer::wordKind, 20);
        label->setColor(kNoteColor);
        label->setPosition(ps.width / 2, ps.height * (0.3f - 0.08f * static_cast<float>(i)));
        panel->addChild(label);
    }
}

void GameHelp::exit() {
    // A second press during the pop-out must neither click again nor start another animation; the
    // flag is never set back.
    if (closing) return;
    closing = true;
    hallButtonSound();
    dialog::popOut(this);
}
