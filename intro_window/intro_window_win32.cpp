// The introduction window is opened from the help menu; until it is built the
// command does nothing.
#include "intro_window/intro_window.h"

namespace intro_window {
void Open() {}
bool IsOpen() { return false; }
}  // namespace intro_window
