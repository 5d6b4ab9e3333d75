// Windows of several programs in one Z-order, as a desktop where QQ, a
// browser and others run side by side has them.
#pragma once

#include <windows.h>

#include <vector>

namespace e2e {

// Puts the windows into this order, top first, below the topmost ones; throws
// Failure when the order does not hold. None of them may be hung.
void Stack(const std::vector<HWND>& topFirst);
// Whether they lie in this order now, whatever lies between them.
bool StackedAs(const std::vector<HWND>& topFirst);

}  // namespace e2e
