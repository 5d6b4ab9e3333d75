// "截屏并发送": put the whole screen on the clipboard, bring the chosen chat
// window to the front and make QQ paste and send the picture.
#pragma once

#include <cstdint>

#include "desktop/desktop.h"
#include "main_window/chat_list.h"

namespace capture_send {

// The Click of Comman截屏. A click while a capture runs is ignored.
void Sub新版QQ聊天();

// While a capture runs, the windows' other commands wait for the next click:
// they would open message boxes or change the list and the clipboard in the
// middle of it.
bool IsRunning();

// Which keys go to which client is the list's to say.
using chat_list::kVkControl;
using chat_list::kVkLeftAlt;
using chat_list::kVkReturn;
using chat_list::kVkS;
using chat_list::kVkV;

}  // namespace capture_send
