// 青禾: one click sends a screenshot of the whole screen into a QQ chat.
#include <windows.h>

#include <commctrl.h>

#include "app/single_instance.h"
#include "desktop/message_loop_win32.h"
#include "main_window/main_window.h"

namespace {

// A downloaded program runs from a folder anyone may write to: any DLL loaded
// from now on comes from the system folder only. SetDefaultDllDirectories is
// missing from Windows 7 without KB2533623; there, at least the current
// folder leaves the search.
void LoadLibrariesFromTheSystemOnly() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    LoadLibrariesFromTheSystemOnly();
    if (!single_instance::ClaimOrHandOver()) return 0;

    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // A new start makes a strip of its own once this one has closed.
    if (!main_window::Open(single_instance::Leave)) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) message_loop::Dispatch(message);
    return static_cast<int>(message.wParam);
}
