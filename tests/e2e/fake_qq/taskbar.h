// The taskbar stand-in as an application bar along the bottom of the screen,
// as explorer's taskbar is one.
#pragma once

#include <windows.h>

namespace taskbar {

// Registers the strip (already along the bottom, height pixels high) as an
// application bar there, and tells the top-level windows that the work area
// changed.
void Dock(HWND bar, int height);
// Gives its place back; the program calls it as it ends.
void Undock();

}  // namespace taskbar
