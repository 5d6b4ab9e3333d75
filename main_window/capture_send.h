// "截屏并发送": put the whole screen on the clipboard, bring the chosen chat
// window to the front and make QQ paste and send the picture.
#pragma once

#include "main_window/selector.h"
#include "program/gate.h"

namespace capture_send {

// The Click of Comman截屏, to the chat the selector has chosen, read after
// the waits: a pick made meanwhile counts. The gate says whether it ran now;
// a click during a walk is kept and comes again once the walk is over; one
// while a capture runs is dropped. A run that starts ends in its last key or
// in a message, unless 青禾 was closed meanwhile.
gate::When Sub新版QQ聊天(const selector::Selector& selector);

}  // namespace capture_send
