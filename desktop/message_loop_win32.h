// How the program hands on a window event, in the main loop and in the waits
// alike: Tab, Enter and the arrow keys move between a window's controls.
#pragma once

#include <windows.h>

namespace message_loop {

inline void Dispatch(MSG& message) {
    HWND topLevel = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (topLevel && IsDialogMessageW(topLevel, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace message_loop
