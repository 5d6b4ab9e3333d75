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

bool Open() { return true; }
bool IsOpen() { return fake::Form().open; }
// A closed window has no handle any more, as the real one has none.
desktop::Window Handle() { return fake::Form().open ? fake::kMainWindow : 0; }
bool HideWhileCapturing() { return fake::Form().hideWhileCapturing; }
int EntryCount() { return static_cast<int>(fake::Form().entries.size()); }

desktop::Window SelectedChatWindow() {
    const auto& form = fake::Form();
    if (form.selected < 0 || form.selected >= static_cast<int>(form.entries.size())) return 0;
    return form.entries[form.selected].window;
}

std::wstring SelectedChatTitle() {
    const auto& form = fake::Form();
    if (form.selected < 0 || form.selected >= static_cast<int>(form.entries.size())) return {};
    return form.entries[form.selected].text;
}

void Hide() {
    fake::State().log.push_back(L"hide");
    fake::Form().visible = false;
}

void ShowWithoutActivating() {
    fake::State().log.push_back(L"show");
    fake::Form().visible = true;
}

}  // namespace main_window
