// Whether "截屏并发送" is running. Meanwhile both windows hold their other
// commands: they would open message boxes or change the list and the
// clipboard in the middle of it.
#pragma once

namespace capture_running {

bool Now();
void Set(bool running);  // the capture's own, as it starts and ends

}  // namespace capture_running
