#pragma once

namespace timed_wait {

// Waits the given time while the program's windows go on handling events;
// sleeps between events instead of spinning.
void Sub延迟一下(float seconds);

}  // namespace timed_wait
