// The keys a fake window holds as its key messages tell it: pressed and not
// released since. A window that loses the focus or quits with one held was
// left with a key down.
#pragma once

#include <windows.h>

#include <string>

namespace held_keys {

// Every key message a window receives.
void Note(HWND window, UINT message, WPARAM key);
// Its keys held now, as 0xVK,0xVK in the order pressed; empty when none.
std::string Of(HWND window);

}  // namespace held_keys
