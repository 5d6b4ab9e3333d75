// The main window as the capture sequence sees it, scripted by the tests.
#pragma once

#include <vector>

#include "desktop/desktop.h"

namespace fake {

struct MainWindow {
    bool hideWhileCapturing = false;
    bool visible = true;
    bool open = true;
    std::vector<bool> shownAfterRun;  // each time, whether the last key was pressed
};

MainWindow& Form();
inline constexpr desktop::Window kMainWindow = 0x42;

}  // namespace fake
