/*
 * Builds the page on which a player picks a grade of one of two cannons and pays diamonds for it.
 * The opening offer, both tabs, the grade buttons and a finished purchase all lead to change(),
 * which redraws the page for one grade and passes the offer to showOffer(). That leaves price,
 * needLevel and priced behind as shared state, and upgradeCannon() later checks exactly these
 * before quedingShengji() pays. change() writes into nodes that layOut() creates, so the layout
 * has to come first.
 */
#include "hall/cannon_upgrade.h"

#include <string>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/table_value.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/nine_slice.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "net/connections.h"
#include "net/hall_messages.h"

// Borrowed pointers: coinFigure and diamondFigure of the page own the labels. addBottomBar() sets
// both, onExit() clears them.
eng::CharMapLabel* CannonUpgrade::yubiLabel = nullptr;
eng::CharMapLabel* CannonUpgrade::zuanshiLabel = nullptr;

namespace {

using namespace eng;
using cannon_grades::Cannon;
using cannon_grades::kTopGrade;

// Places on the information panel (680 x 320): the grade row, then one row per figure.
constexpr float kRowY[3] = {168, 118, 68};
constexpr float kCaptionX = 40, kFigureX = 250, kBarX = 470;
// The cannon panel (290 x 330) and the information panel sit side by side.
constexpr float kCannonPanelX = 172, kInfoPanelX = 676, kPanelsY = 372;

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

RefPtr<Sprite> frameAt(const char* frame, Vec2 at, Vec2 anchor = {0.5f, 0.5f}) {
    RefPtr<Sprite> s = Sprite::createFromFrame(frame);
    s->setAnchorPoint(anchor);
    s->setPosition(at);
    return s;
}

// One frame serves both states; the pressed copy is only tinted grey, so a button needs no second
// picture.
RefPtr<SpriteButton> spriteButton(const std::string& frame, MenuItem::Callback cb) {
    RefPtr<Sprite> normal = Sprite::createFromFrame(frame);
    RefPtr<Sprite> pressed = Sprite::createFromFrame(frame);
    pressed->setColor({200, 200, 200});
    return SpriteButton::create(normal, pressed, std::move(cb));
}

// With the menu at the origin, the positions of its items count directly in the coordinates of the
// menu's parent.
RefPtr<Menu> menuOf(std::initializer_list<Ptr<MenuItem>> items) {
    RefPtr<Menu> m = Menu::create(items);
    m->setPosition(0, 0);
    return m;
}

}  // namespace

// Returns null when the page fails to initialise, so a caller has to check before showing the
// scene.
RefPtr<Scene> CannonUpgrade::createScene() {
    RefPtr<CannonUpgrade> page = create();
    if (!page) return nullptr;
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(page);
    return scene;
}

RefPtr<CannonUpgrade> CannonUpgrade::create() {
    RefPtr<CannonUpgrade> p(new CannonUpgrade());
    return p->init() ? p : nullptr;
}

// The stored grades, the table and the nodes must all be in place before change() runs, as it
// reads the first two and writes into the third.
bool CannonUpgrade::init() {
    if (!Layer::init()) return false;
    scopeShown = true;
    visibleSize = Conductor::instance().getVisibleSize();
    storedLaserGrade = cannon_grades::storedGrade(Cannon::Laser);
    storedScopeGrade = cannon_grades::storedGrade(Cannon::Scope);
    table = cannon_grades::read();
    layOut();

    // The first offer is the scope cannon's next grade; at the top grade the page shows
    // grade 5 as already reached.
    const int first = storedScopeGrade > 4 ? kTopGrade : storedScopeGrade + 1;
    // A stored grade of 2 opens the page on 3; a stored 5 opens it on 5.
    change(first);

    keys = KeyListener::create();
    keys->onKeyReleased = [this](KeyCode k) {
        if (k == KeyCode::Back) exit();
    };
    addListener(keys);
    return true;
}

// Labels are cleared only if they are still this page's own. A second page sets them while it is
// being built, which can be before this one leaves, and its pointers must survive.
void CannonUpgrade::onExit() {
    if (yubiLabel == coinFigure.get()) yubiLabel = nullptr;
    if (zuanshiLabel == diamondFigure.get()) zuanshiLabel = nullptr;
    Layer::onExit();
}

// Creates every node once. Those that change later are kept in members; the rest are reached only
// through their parents. Pictures and figures set here are placeholders until change() fills them
// in.
void CannonUpgrade::layOut() {
    const float w = visibleSize.width, h = visibleSize.height;
    RefPtr<Sprite> bg = Sprite::create("hall_BG.png");
    bg->setPosition(w / 2, h / 2);
    addChild(bg, -1);

    RefPtr<Sprite> top = frameAt("hall_db_bg.png", {w / 2, h}, {0.5f, 1});
    top->setScale(0.85f);
    addChild(top, 1);
    // Children are placed in the parent's unscaled size, so the title stays centred although the
    // bar is drawn at 0.85.
    const Size ts = top->getContentSize();
    top->addChild(frameAt("dapao_title.png", {ts.width / 2, ts.height / 2}));
    RefPtr<SpriteButton> back = spriteButton("cannon_exit.png", [this](Ref*) { exit(); });
    back->setScale(0.8f);
    back->setPosition(w - 50, h - 50);
    addChild(menuOf({back}), 5);

    // The tabs.
    RefPtr<Sprite> holder = frameAt("model_bgg.png", {0.5f * w, 0.74f * h});
    // The artwork is drawn at full size for a height of 768 and shrinks or grows in proportion to
    // the actual height.
    holder->setScale(h / 768);
    addChild(holder, 2);
    const Size hs = holder->getContentSize();
    scopeTab = spriteButton("scopemodel.png", [this](Ref*) { scopeCannonSwitch(); });
    laserTab = spriteButton("lasermodel.png", [this](Ref*) { laserCannonSwitch(); });
    scopeTab->setAnchorPoint({0.5f, 0});
    laserTab->setAnchorPoint({0.5f, 0});
    scopeTab->setPosition(hs.width / 2 - 120, 12);
    laserTab->setPosition(hs.width / 2 + 120, 12);
    holder->addChild(menuOf({scopeTab, laserTab}), 1);

    // The cannon panel: the lights, the frame with the cannon, the grade mark.
    cannonPanel = frameAt("scopebg.png", {kCannonPanelX, kPanelsY});
    addChild(cannonPanel, 2);
    const Size cs = cannonPanel->getContentSize();
    for (float dx : {-20.0f, 20.0f}) {
        RefPtr<Sprite> light = frameAt("bglight.png", {cs.width / 2 + dx, cs.height / 2 + 10});
        light->setScale(0.8f);
        light->setOpacity(140);
        cannonPanel->addChild(light, 0);
    }
    RefPtr<Sprite> frame = frameAt("kuang_4.png", {cs.width / 2, cs.height / 2 + 18});
    frame->setScale(0.9f);
    cannonPanel->addChild(frame, 1);
    cannonPicture = frameAt("scope1.png", {cs.width / 2, cs.height / 2 + 22});
    cannonPicture->setScale(0.85f);
    cannonPanel->addChild(cannonPicture, 2);
    gradeMark = frameAt("gold1.png", {145, 7}, {0.5f, 0});
    cannonPanel->addChild(gradeMark, 3);
    // Left of the tabs, so that neither covers the other.
    const Vec2 styleAt(kCannonPanelX - 12, kPanelsY + cs.height / 2 + 26);
    // Both marks share one place; change() shows the one that belongs to the open tab.
    scopeStyle = frameAt("scopestyle.png", styleAt);
    laserStyle = frameAt("laserstyle.png", styleAt);
    scopeStyle->setScale(0.75f);
    laserStyle->setScale(0.75f);
    addChild(scopeStyle, 2);
    addChild(laserStyle, 2);

    // The information panel: the grade row, the captions, the figures and their bars.
    RefPtr<Sprite> info = frameAt("kuang_1.png", {kInfoPanelX, kPanelsY});
    addChild(info, 2);
    std::vector<RefPtr<MenuItem>> row;
    // k runs from 0 to 4 and stands for grade k + 1. The tag carries k, from which
    // cannonLevelSelect() gets the grade back. The buttons stand at x = 94, 216, 338, 460 and 582.
    for (int k = 0; k < kTopGrade; ++k) {
        RefPtr<NineSlice> face = NineSlice::createFromFrame(eng::stringFormat("exp_lv%d.png", k));
        face->setContentSize({75, 50});
        RefPtr<SpriteButton> b = SpriteButton::create(face, nullptr, [this](Ref* s) { cannonLevelSelect(s); });
        b->setTag(k);
        b->setPosition(94 + 122.0f * k, 235);
        // Half of the 75 x 50 face, which centres the grade's picture on the button.
        b->addChild(frameAt(eng::stringFormat("level%d.png", k + 1).c_str(), {37.5f, 25}), 1);
        row.push_back(b);
        gradeButtons[static_cast<size_t>(k)] = b;
        RefPtr<Sprite> shine = frameAt("shineframe.png", {94 + 122.0f * k, 250});
        shine->setVisible(false);
        info->addChild(shine, 3);
        // Stored in reverse: the frame of grade 1 (k = 0) goes to index 4, where getGradeFrame(1)
        // looks for it.
        gradeFrames[static_cast<size_t>(kTopGrade - 1 - k)] = shine;
        // An arrow leads from each grade to the next, so the first button has none before it. For
        // k = 1 it starts at x = 130, between the buttons at 94 and 216.
        if (k > 0) info->addChild(frameAt("evolution.png", {122.0f * k + 8, 235}, {0, 0.5f}), 1);
    }
    RefPtr<Menu> rowMenu = Menu::create(row);
    rowMenu->setPosition(0, 0);
    info->addChild(rowMenu, 2);
    const char* captions[3] = {"can_shuoming_1", "can_shuoming_2", "can_shuoming_3"};
    for (size_t i = 0; i < 3; ++i) {
        RefPtr<Label> c = Label::createWithFont(tableText(captions[i]), GameHallLayer::wordKind, 26);
        c->setAnchorPoint({0, 0.5f});
        c->setPosition(kCaptionX, kRowY[i]);
        info->addChild(c, 2);
        figures[i] = Label::createWithFont("0", GameHallLayer::wordKind, 28);
        figures[i]->setColor({255, 226, 120});
        figures[i]->setAnchorPoint({0, 0.5f});
        figures[i]->setPosition(kFigureX, kRowY[i]);
        info->addChild(figures[i], 2);
        // The slider serves as a plain gauge: it is disabled, and change() sets its value.
        bars[i] = Slider::create("img/exp1.png", "img/exptiao1.png", "img/33.png");
        bars[i]->setEnabled(false);
        bars[i]->setPosition(kBarX, kRowY[i]);
        bars[i]->setScale(0.9f);
        info->addChild(bars[i], 2);
    }
    topCaption = Label::createWithFont(tableText("can_shuoming_4"), GameHallLayer::wordKind, 26);
    topCaption->setColor({255, 226, 120});
    topCaption->setAnchorPoint({0, 0.5f});
    topCaption->setPosition(kCaptionX, 26);
    topCaption->setVisible(false);
    info->addChild(topCaption, 2);

    // The upgrade button with its price, and the already-upgraded mark in its place.
    const Vec2 buttonAt(kInfoPanelX + 150, kPanelsY - 200);
    upgradeButton = spriteButton("shengji_anniu.png", [this](Ref* s) { upgradeCannon(s); });
    upgradeButton->setPosition(buttonAt);
    // The menu is kept as a member because showOffer() hides the button through it, and
    // upgradeCannon() takes its visibility as the sign that something is on offer.
    upgradeMenu = menuOf({upgradeButton});
    addChild(upgradeMenu, 3);
    priceBox = Node::create();
    priceBox->setPosition(buttonAt + Vec2(-250, 0));
    priceBox->addChild(frameAt("diamond.png", {0, 0}));
    priceFigure = CharMapLabel::create("0", "img/hall_huangjinzi.png", 34, 41, '0');
    priceFigure->setAnchorPoint({0, 0.5f});
    priceFigure->setScale(0.56f);
    priceFigure->setPosition(28, 0);
    priceBox->addChild(priceFigure);
    addChild(priceBox, 3);
    doneMark = frameAt("yishengji.png", buttonAt);
    addChild(doneMark, 3);

    addBottomBar();
}

// Shows the coins and diamonds as the save files hold them at this moment. Later changes have to
// be written into the labels, as quedingShengji() does for the diamonds.
void CannonUpgrade::addBottomBar() {
    const float w = visibleSize.width;
    RefPtr<Sprite> bar = frameAt("hall_dibu_bg.png", {w / 2, 0}, {0.5f, 0});
    addChild(bar, 1);
    // figure points at the member to fill, so that one loop can create both labels and still leave
    // each in its own field.
    struct Box {
        float x;
        const char* frame;
        const char* icon;
        const char* file;
        RefPtr<CharMapLabel>* figure;
    };
    const Box boxes[2] = {{0.3f * w, "hall_jia_kuang_1.png", "yubi.png", data::kGameMoney, &coinFigure},
                          {0.7f * w, "hall_jia_kuang_2.png", "diamond.png", data::kGameZuanshi, &diamondFigure}};
    for (const Box& b : boxes) {
        addChild(frameAt(b.frame, {b.x, 40}), 2);
        addChild(frameAt(b.icon, {b.x - 90, 40}), 3);
        *b.figure = CharMapLabel::create(std::to_string(data::readSaveFile(b.file)), "img/hall_huangjinzi.png", 34,
                                         41, '0');
        (*b.figure)->setAnchorPoint({0, 0.5f});
        (*b.figure)->setScale(0.56f);
        (*b.figure)->setPosition(b.x - 62, 40);
        addChild(*b.figure, 3);
    }
    // Set only after the loop, when both members hold their labels. The page built last wins.
    yubiLabel = coinFigure.get();
    zuanshiLabel = diamondFigure.get();
}

// Undoes the reversed storage: grade 5 is at index 0, grade 1 at index 4. A grade outside 1 to 5
// gives null.
Sprite* CannonUpgrade::getGradeFrame(int grade) const {
    if (grade < 1 || grade > kTopGrade) return nullptr;
    return gradeFrames[static_cast<size_t>(kTopGrade - grade)].get();
}

// scopeShown has to change before change() runs, which picks the figures, the picture and the
// stored grade by it. With grade 5 stored this asks for 6, and change() brings it back to 5.
void CannonUpgrade::scopeCannonSwitch() {
    hallButtonSound();
    scopeShown = true;
    cannonPanel->setSpriteFrame("scopebg.png");
    change(storedScopeGrade + 1);
}

// Mirrors scopeCannonSwitch(). A grade picked on the other tab is not remembered: each switch
// starts again from the stored grade plus one.
void CannonUpgrade::laserCannonSwitch() {
    hallButtonSound();
    scopeShown = false;
    cannonPanel->setSpriteFrame("laserbg.png");
    change(storedLaserGrade + 1);
}

// A sender that is null or no Node still makes the click sound but leaves the page as it was.
void CannonUpgrade::cannonLevelSelect(Ref* sender) {
    hallButtonSound();
    const auto* button = dynamic_cast<Node*>(sender);
    if (button) change(button->getTag() + 1);
}

// Redraws everything that depends on the grade or the tab. It only shows: the stored grades stay
// as they are, so any grade can be looked at freely.
void CannonUpgrade::change(int grade) {
    // Callers may pass stored + 1 unchecked: 6 becomes 5, and anything below 1 becomes 1.
    const int g = std::clamp(grade, 1, kTopGrade);
    shownGrade = g;
    topCaption->setVisible(g == kTopGrade);
    gradeMark->setSpriteFrame(eng::stringFormat("gold%d.png", g));
    shineFrameSwitch(g);
    scopeStyle->setVisible(scopeShown);
    laserStyle->setVisible(!scopeShown);

    // The figure arrays are indexed by the grade itself, not by grade - 1.
    const cannon_grades::Figures& f = table.of(shownCannon());
    const size_t i = static_cast<size_t>(g), top = static_cast<size_t>(kTopGrade);
    // The order must match the rows laid out in layOut(): duration, range, power.
    const std::array<int, 3> values = {f.time[i], f.range[i], f.power[i]};
    // Each bar shows the share of the grade 5 figure, so a duration of 10 against a top of 18
    // fills 10/18 of it.
    const std::array<int, 3> tops = {f.time[top], f.range[top], f.power[top]};
    for (size_t k = 0; k < 3; ++k) {
        figures[k]->setString(std::to_string(values[k]));
        bars[k]->setValue(cannon_grades::barFraction(values[k], tops[k]));
    }
    // Pictures are fewer than grades, so the picture number comes from pictureNumber() and not
    // from g.
    cannonPicture->setSpriteFrame(
        eng::stringFormat(scopeShown ? "scope%d.png" : "laser%d.png", cannon_grades::pictureNumber(g)));

    const int stored = scopeShown ? storedScopeGrade : storedLaserGrade;
    showOffer(cannon_grades::offer(table, shownCannon(), stored, g));
}

// Leaves one of three states: the mark alone for a grade that is not open, button and price for
// one on sale, and none of them for an open grade without a usable price.
void CannonUpgrade::showOffer(const cannon_grades::Offer& offer) {
    if (!offer.open) {
        // Price and level keep their last values; the mark replaces the button.
        doneMark->setVisible(true);
        upgradeMenu->setVisible(false);
        priceBox->setVisible(false);
        // Keeps upgradeCannon() from selling at the old price that is still in the field.
        priced = false;
        return;
    }
    price = offer.price;
    needLevel = offer.needLevel;
    priced = offer.priced;
    doneMark->setVisible(false);
    // A grade without a usable price is not for sale: neither button nor a price of 0.
    upgradeMenu->setVisible(priced);
    priceBox->setVisible(priced);
    priceFigure->setString(std::to_string(price));
}

// The loop stays within 1 to 5, so getGradeFrame() cannot return null here. Switching all five
// also puts out the frame lit before.
void CannonUpgrade::shineFrameSwitch(int grade) {
    for (int g = 1; g <= kTopGrade; ++g) getGradeFrame(g)->setVisible(g == grade);
}

// If the notice cannot be created, nothing is shown and the caller goes on. The tag lets
// quedingShengji() find and remove an earlier notice.
void CannonUpgrade::notice(int kind, const std::string& text, int tag) {
    if (RefPtr<Gongxi> n = Gongxi::create(kind, text)) addChild(n, kNoticeZ, tag);
}

// Checks level, diamonds and connection in this order; the first that fails shows its notice and
// ends the attempt before anything is stored or charged.
void CannonUpgrade::upgradeCannon(Ref*) {
    // The method is public and can be called without a tap, so a hidden button has to be ruled out
    // here too.
    if (!upgradeMenu->isVisible() || !priced) return;
    // Having exactly the level needed is enough, and below, exactly the price: 350 diamonds pay
    // for 350 and leave 0.
    if (data::readSaveFile(data::kGamePlayerlv) < needLevel) {
        notice(3, data::fillNumber(tableText("gamehall_level_low"), needLevel));
        return;
    }
    if (data::readSaveFile(data::kGameZuanshi) < price) {
        notice(3, tableText("gamehall_zuanshi_low"), kDiamondNoticeTag);
        return;
    }
    if (!GameHallLayer::GetHallSocket()->IsConnect()) {
        // The diamonds are there; the hall server is not, and it must hear of every upgrade.
        eng::log("upgrade: the hall connection is closed; nothing bought");
        notice(3, tableText("shengji_duanwang"), kDiamondNoticeTag);
        return;
    }
    quedingShengji();
}

// Carries out the purchase without checks of its own; upgradeCannon() has made them. price and
// shownGrade describe the grade being bought only until the switch at the end, which replaces them
// with the next offer.
void CannonUpgrade::quedingShengji() {
    // A refusal still on the page would contradict the success notice.
    removeChildByTag(kDiamondNoticeTag);
    hallPlaySound("music/jiesuo.mp3");
    notice(1, tableText("gamehall_jiesuo_chenggong"));
    const Cannon cannon = shownCannon();
    const int grade = shownGrade;
    if (cannon == Cannon::Scope) {
        // The field and the file must change together: the page makes its next offer from the
        // field, while a page opened later reads the file.
        storedScopeGrade = grade;
        data::writeSaveFile(data::kTypeJiGuang, grade);
    } else {
        storedLaserGrade = grade;
        data::writeSaveFile(data::kTypeFanWei, grade);
    }
    // The price goes in as a negative change. The label below reads the balance back from the save
    // file, so it has to come after this call.
    GameHallLayer::RefreshDiamond(static_cast<int>(-price));
    diamondFigure->setString(std::to_string(data::readSaveFile(data::kGameZuanshi)));
    net::sendMessage(*GameHallLayer::GetHallSocket(), net::hall::kCannonUpgrade,
                     net::hall::buildCannonUpgrade(static_cast<int32_t>(price),
                                                   cannon == Cannon::Scope ? net::hall::SpecialCannon::Scope
                                                                           : net::hall::SpecialCannon::Laser));
    eng::log("upgrade: %s cannon to grade %d for %lld diamonds", cannon == Cannon::Scope ? "scope" : "laser", grade,
             static_cast<long long>(price));
    // Reopening the same tab moves on to the next grade: after buying grade 3 the page offers
    // grade 4 at its own price.
    if (cannon == Cannon::Scope) {
        scopeCannonSwitch();
    } else {
        laserCannonSwitch();
    }
}

// Serves both the back button and the Back key. Inside this class the name hides the C library's
// exit(), so a plain exit() leaves the page, not the program.
void CannonUpgrade::exit() {
    hallButtonSound();
    // A new hall reads the new grades for its upgrade dot.
    if (RefPtr<Scene> hall = GameHallLayer::createScene()) {
        Conductor::instance().replaceScene(hall);
    } else {
        eng::log("upgrade: the hall could not be built; staying on the page");
    }
}
