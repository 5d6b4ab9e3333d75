#include "tests/unit/fake_main_window.h"

#include "main_window/main_window.h"
#include "tests/unit/fake_desktop.h"

namespace fake {

MainWindow& Form() {
    static MainWindow form;
    return form;
}

}  // namespace fake

namespace main_window {

bool Open(void (*)()) { return true; }
bool IsOpen() { return fake::Form().open; }
// A closed window has no handle any more, as the real one has none.
desktop::Window Handle() { return fake::Form().open ? fake::kMainWindow : 0; }
bool HideWhileCapturing() { return fake::Form().hideWhileCapturing; }
void Hide() {
    fake::State().log.push_back(L"hide");
    fake::Form().visible = false;
}

void ShowAfterRun(bool lastKeyPressed) {
    fake::State().log.push_back(L"show");
    fake::Form().visible = true;
    fake::Form().shownAfterRun.push_back(lastKeyPressed);
}

}  // namespace main_window
