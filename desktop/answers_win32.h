// Whether another program's thread answers, found out without waiting for it:
// the window is sent a message that costs nothing, whose answer comes back as
// a callback while this program handles its events. A busy or hung thread
// never answers.
#pragma once

#include <windows.h>

#include <cstdint>

namespace answers {

// A ticket for the question, never 0.
std::uint32_t Ask(HWND window);
bool Answered(std::uint32_t ticket);

}  // namespace answers
