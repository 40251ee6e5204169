/*
 * Puts new listeners straight into a RefPtr, as their constructors are private.
 */
#include "engine/event/event_listener.h"

namespace eng {

RefPtr<TouchListener> TouchListener::create() {
    return RefPtr<TouchListener>(new TouchListener());
}

RefPtr<KeyListener> KeyListener::create() {
    return RefPtr<KeyListener>(new KeyListener());
}

}  // namespace eng
