/*
 * Follows one touch at a time from the item it starts on to an activation. A touch that begins on
 * a usable item is claimed; moves then shift the pressed look between items, and lifting activates
 * the item under the finger. The state is the tracking flag and the selected item, which may be
 * null while the finger is off the items. Cancelling and leaving the scene both reset that state.
 */
#include "engine/ui/menu.h"

#include "engine/event/event_dispatcher.h"
#include "engine/scene/conductor.h"
#include "engine/ui/hit_test.h"

namespace eng {

RefPtr<Menu> Menu::create(std::initializer_list<Ptr<MenuItem>> items) {
    RefPtr<Menu> m(new Menu());
    if (!m->init()) return nullptr;
    for (MenuItem* i : items)
        if (i) m->addChild(i);
    return m;
}

RefPtr<Menu> Menu::create(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> m = create();
    for (const auto& i : items)
        if (i) m->addChild(i);
    return m;
}

bool Menu::init() {
    if (!Node::init()) return false;
    m_listener = TouchListener::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
    m_listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
    m_listener->onTouchCancelled = [this](const Touch& t) { onTouchCancelled(t); };
    addListener(m_listener);
    return true;
}

void Menu::onExit() {
    // Leaving in mid-touch must drop the pressed look and the tracking flag; a flag left set would
    // make the menu refuse later touches.
    onTouchCancelled(Touch());
    Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // topmost first
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && containsWorldPoint(item, world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(const Touch& t) {
    // While one touch is tracked, a second finger is refused and so cannot disturb the selection.
    if (m_tracking || !m_enabled || !isShownInTree(this)) return false;
    MenuItem* item = itemAt(t.getLocation());
    if (!item) return false;
    m_tracking = true;
    m_selected.reset(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(const Touch& t) {
    if (!m_tracking) return;
    MenuItem* item = itemAt(t.getLocation());
    if (item == m_selected.get()) return;
    if (m_selected) m_selected->unselected();
    // Becomes null when the finger slides off, but tracking goes on, so sliding back onto an item
    // presses it again.
    m_selected.reset(item);
    if (item) item->selected();
}

void Menu::onTouchEnded(const Touch& t) {
    if (!m_tracking) return;
    onTouchMoved(t);  // the finger may have lifted elsewhere without a move first
    m_tracking = false;
    // The state is cleared before the callback runs, so a callback that removes the menu finds no
    // touch to cancel. The local reference keeps the item alive meanwhile.
    RefPtr<MenuItem> item = std::move(m_selected);
    m_selected = nullptr;
    if (!item) return;
    item->unselected();
    // The menu may have been disabled during the touch; the item is then released without being
    // activated.
    if (m_enabled) item->activate();
}

void Menu::onTouchCancelled(const Touch&) {
    m_tracking = false;
    if (m_selected) m_selected->unselected();
    m_selected = nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starts one padding short because the loop adds one per child. Heights 40 and 20 with padding
    // 5 total 65, so y starts at 32.5 and the centres land at 12.5 and -22.5.
    float total = -padding;
    for (const auto& c : getChildren()) total += c->getContentSize().height * c->getScaleY() + padding;
    float y = total / 2;
    for (const auto& c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float total = -padding;
    for (const auto& c : getChildren()) total += c->getContentSize().width * c->getScaleX() + padding;
    float x = -total / 2;
    for (const auto& c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        // Items are anchored at their centre, hence the half width: widths 60 and 40 with padding
        // 10 give -25 and 35.
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
