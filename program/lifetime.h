// How long the program runs: until the last of its windows has closed. Each
// window says when it opened and when it went; neither needs to know of the
// other.
#pragma once

namespace lifetime {

void WindowOpened();
void WindowClosed();  // the last one ends the message loop

}  // namespace lifetime
