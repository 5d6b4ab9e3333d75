#include "harness/stacking.h"

#include "harness/harness.h"

namespace e2e {

bool StackedAs(const std::vector<HWND>& topFirst) {
    std::vector<HWND> seen;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        for (HWND wanted : topFirst)
            if (w == wanted) seen.push_back(w);
    return seen == topFirst;
}

void Stack(const std::vector<HWND>& topFirst) {
    // Wine may still raise a window once its program handles the news of its
    // mapping: arrange again until the order holds.
    for (int attempt = 0; attempt < 10; ++attempt) {
        for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
            SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Sleep(50);
        if (StackedAs(topFirst)) return;
    }
    throw Failure("the windows of the programs would not lie in the order asked");
}

}  // namespace e2e
