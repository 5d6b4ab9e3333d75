// The screenshot reaches the clipboard in two steps: the screen is read, then
// the clipboard is tried until a deadline. How they follow one another is
// decided here, for the system's desktop and the unit tests' fake alike.
#pragma once

#include "desktop/desktop.h"

namespace desktop {

// The picture as the read made it, owned by the hand-over from then on;
// nullptr when the screen could not be read.
using PictureMemory = void*;

struct ScreenshotSteps {
    PictureMemory (*readScreen)();
    CaptureResult (*handOver)(Window owner, PictureMemory picture, double deadline);
};

// The picture is of the moment of the click, however long the clipboard
// keeps us waiting afterwards; the clipboard gets its own time however long
// the screen took to read: its deadline starts once the picture is ready.
inline CaptureResult ReadThenHandOver(const ScreenshotSteps& steps, Window owner,
                                      double handOverSeconds) {
    const PictureMemory picture = steps.readScreen();
    if (!picture) return {CaptureOutcome::kNotTaken, 0};
    return steps.handOver(owner, picture, Now() + handOverSeconds);
}

}  // namespace desktop
