#pragma once

namespace timed_wait {

// Waits that many seconds, counted as desktop::Now() counts them, while the
// program's windows go on handling events; sleeps between events instead of
// spinning.
void Sub延迟一下(double seconds);

}  // namespace timed_wait
