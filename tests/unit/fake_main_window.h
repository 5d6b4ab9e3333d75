// The main window as the capture sequence sees it, scripted by the tests.
#pragma once

#include <vector>

#include "main_window/chat_list.h"

namespace fake {

struct MainWindow {
    bool hideWhileCapturing = false;
    std::vector<chat_list::Entry> entries;
    int selected = -1;
    bool visible = true;
    bool open = true;
};

MainWindow& Form();
inline constexpr desktop::Window kMainWindow = 0x42;

}  // namespace fake
