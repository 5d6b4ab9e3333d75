// "截屏并发送": put the whole screen on the clipboard, bring the chosen chat
// window to the front and make QQ paste and send the picture.
#pragma once

#include "main_window/selector.h"

namespace capture_send {

// The Click of Comman截屏, to the chat the selector has chosen, read after
// the waits: a pick made meanwhile counts. A click while a capture runs is
// ignored.
void Sub新版QQ聊天(const selector::Selector& selector);

}  // namespace capture_send
