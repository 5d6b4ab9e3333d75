// "截屏并发送": put the whole screen on the clipboard, bring the chosen chat
// window to the front and make QQ paste and send the picture.
#pragma once

#include <cstdint>

#include "desktop/desktop.h"

namespace capture_send {

// The Click of Comman截屏. A click while a capture runs is ignored.
void Sub新版QQ聊天();

// While a capture runs, the windows' other commands wait for the next click:
// they would open message boxes or change the list and the clipboard in the
// middle of it.
bool IsRunning();

inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkLeftAlt = 0xA4;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkV = 0x56;
inline constexpr std::uint8_t kVkS = 0x53;

}  // namespace capture_send
