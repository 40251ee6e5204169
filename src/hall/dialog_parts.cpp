/*
 * Small helpers for building dialogs: opening and closing movement, a dimmed backdrop, touch
 * blocking, buttons and text fitting. They keep no state; popIn() and popOut() are linked only by
 * the tag on their actions.
 */
#include "hall/dialog_parts.h"

#include "engine/action/actions.h"
#include "engine/event/event_listener.h"
#include "engine/ui/sprite.h"

namespace dialog {
namespace {

constexpr int kPopTag = 0x706f70;  // the pop-in and pop-out actions

}  // namespace

// Grows past full size and settles at exactly 1, whatever scale the node had before.
void popIn(eng::Node* node) {
    using namespace eng;
    node->setScale(0.1f);
    RefPtr<Action> pop = Sequence::create({ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.1f, 1.0f)});
    pop->setTag(kPopTag);
    node->runAction(pop);
}

void popOut(eng::Node* node) {
    using namespace eng;
    // A pop-in still running would set the scale against the pop-out.
    node->stopActionByTag(kPopTag);
    // The node stays in the tree for the 0.3 seconds this takes, then removes itself.
    RefPtr<Action> pop =
        Sequence::create({ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.2f, 0.1f), RemoveSelf::create()});
    pop->setTag(kPopTag);
    node->runAction(pop);
}

eng::RefPtr<eng::ColorLayer> dimLayer(uint8_t alpha, float scale) {
    eng::RefPtr<eng::ColorLayer> dim = eng::ColorLayer::create({0, 0, 0, alpha}, 1024, 768);
    dim->setPosition(0, 0);
    dim->setScale(scale);
    return dim;
}

void swallowTouches(eng::Node* node) {
    auto touch = eng::TouchListener::create();
    touch->setSwallowTouches(true);
    // Claims every touch without testing its position, so the node's size does not matter.
    touch->onTouchBegan = [](const eng::Touch&) { return true; };
    node->addListener(touch);
}

eng::RefPtr<eng::Menu> frameButton(const std::string& normal, const std::string& pressed, eng::Vec2 at,
                                   eng::MenuItem::Callback onPress, eng::MenuItem** item) {
    using namespace eng;
    RefPtr<SpriteButton> button = SpriteButton::create(Sprite::createFromFrame(normal),
                                                       Sprite::createFromFrame(pressed),
                                                       std::move(onPress));
    button->setPosition(at);
    RefPtr<Menu> menu = Menu::create({button});
    menu->setPosition(0, 0);
    // The pointer is borrowed and lasts only as long as the button does.
    if (item) *item = button.get();
    return menu;
}

// Only shrinks: 400 wide into 300 gives 0.75, while a narrower node keeps its scale.
void fitWidth(eng::Node* node, float width) {
    const float own = node->getContentSize().width;
    if (own > width && own > 0) node->setScale(width / own);
}

// Always returns at least one piece: empty text gives one empty string, and "a#" gives "a" and an
// empty one.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '#') pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

}  // namespace dialog
