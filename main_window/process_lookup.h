// Which windows belong to a process of a given image file, asked cheaply
// across a whole walk: a browser may hold hundreds of windows of today's
// client's class, and only the process's image tells QQ's from theirs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"

namespace process_lookup {

// What a walk learns of the processes. The first windows are each asked their
// process, and each process its image once; past them the system's process
// list is read once, and with no process of that image running no further
// window is asked at all. A single check asks its window's process alone.
struct Answers {
    int asked = 0;                          // windows asked their process before the list
    bool listed = false;                    // the process list was read
    std::vector<std::uint32_t> of, others;  // of that image and not, as asked; then as listed
};

// The process list costs as much as this many windows asked (under Wine,
// about 3 ms either way), so smaller desktops never read it.
inline constexpr int kWindowsAskedBeforeTheList = 256;

// Whether the window's process runs the image file of that name, in lower
// case, in any case and whatever its folder. A window that is gone belongs to
// process 0, which is nobody's. One Answers serves one walk, for one image.
bool RunsImage(desktop::Window window, std::wstring_view lowerFileName, Answers& answers);

}  // namespace process_lookup
