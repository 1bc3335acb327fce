/*
 * Reads the three lock states from the default display's GDK keymap into a WxLockKeys.
 */
#include "WxLockKeys.h"

#include <gtk/gtk.h>

namespace platform {

WxLockKeys WxLockKeys::Read()
{
    WxLockKeys keys;
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymap* keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
    // Without a display or keymap, every lock reads as off.
    if (!keymap)
        return keys;
    keys.capsLock = gdk_keymap_get_caps_lock_state(keymap);
    keys.numLock = gdk_keymap_get_num_lock_state(keymap);
    keys.scrollLock = gdk_keymap_get_scroll_lock_state(keymap);
    return keys;
}

}  // namespace platform
