#include "main_window/timed_wait.h"

#include "desktop/desktop.h"

namespace timed_wait {

void Sub延迟一下(double seconds) {
    const double start = desktop::Now();
    for (;;) {
        const double elapsed = desktop::Now() - start;
        if (elapsed > seconds) return;
        desktop::WaitForEvents(seconds - elapsed);
    }
}

}  // namespace timed_wait
