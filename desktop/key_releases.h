// The keys a batch of key events leaves down when only part of it went in:
// the system may take fewer events than asked (input blocked part-way), and
// a key pressed without its release would stay down for every program.
#pragma once

#include <cstddef>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {

// The releases owed once the first `inserted` of the `count` events went in:
// each key they pressed and did not release, the last pressed first.
inline std::vector<KeyEvent> ReleasesOwed(const KeyEvent* events, std::size_t count,
                                          std::size_t inserted) {
    std::vector<KeyEvent> owed;
    for (std::size_t i = 0; i < inserted && i < count; ++i) {
        const KeyEvent release{events[i].virtualKey, true};
        std::erase(owed, release);
        if (!events[i].up) owed.insert(owed.begin(), release);
    }
    return owed;
}

}  // namespace desktop
