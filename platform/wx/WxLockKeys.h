#pragma once
// Whether Caps Lock, Num Lock and Scroll Lock are on, as the desktop last told it. Read from the toolkit's record
// of the keyboard's lock state, which follows the keyboard's own notices: a read costs no request to the display
// server, so a status bar may show the locks on every idle turn of a busy console.

namespace platform {

struct WxLockKeys {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;

    static WxLockKeys Read();
};

}  // namespace platform
