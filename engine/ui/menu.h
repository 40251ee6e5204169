#pragma once
// Menu: a node that holds menu items and turns touches into their activations. A touch that
// starts on an enabled, shown item is claimed and swallowed (nothing below hears it); the
// item under the finger is shown pressed; lifting the finger on it activates it. Touches
// elsewhere, on disabled items or on a disabled or hidden menu pass through.
//
// The menu sits at 0,0 of its parent with its items placed in its space.

#include <initializer_list>
#include <vector>

#include "engine/event/event_listener.h"
#include "engine/scene/node.h"
#include "engine/ui/menu_item.h"

namespace eng {

class Menu : public Node {
public:
    static RefPtr<Menu> create(std::initializer_list<Ptr<MenuItem>> items = {});
    static RefPtr<Menu> create(const std::vector<RefPtr<MenuItem>>& items);

    bool init() override;
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    // Lines the items up around the menu's origin with `padding` between them.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;

protected:
    Menu() = default;

private:
    MenuItem* itemAt(Vec2 world) const;
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t);
    void onTouchCancelled(const Touch& t);

    RefPtr<TouchListener> m_listener;
    RefPtr<MenuItem> m_selected;  // the item under the claimed touch
    bool m_tracking = false;
    bool m_enabled = true;
};

}  // namespace eng
