// window_host.exe: a desktop crowded with chat windows for refresh_bench.
//
//   window_host.exe COUNT READY_EVENT [OTHER_CLASS]
//
// Makes COUNT top-level windows of QQ's chat class and COUNT of another
// class (OTHER_CLASS, say Chrome_WidgetWin_1, the class of the newer QQ
// client and of every Chromium browser; this process is not QQ.exe),
// alternating down the Z-order with a chat window on top, sets the
// named event once they are all in place, then answers their messages (a
// title asked by message from another process waits for this thread) until
// it is ended. A message WM_APP + 1 posted to any of them keeps the thread
// busy for wParam milliseconds, answering nothing, as QQ's does at times.
// WM_APP + 2 sent to any of them makes one more chat window, titled with the
// number wParam, and returns it; WM_APP + 3 destroys the window wParam.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

constexpr wchar_t kChatClass[] = L"TXGuiFoundation";
constexpr wchar_t kOtherClass[] = L"BenchDocumentWindow";

HWND Create(const wchar_t* className, const wchar_t* kind, int number);

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 2) {
        return reinterpret_cast<LRESULT>(
            Create(kChatClass, L"新联系人", static_cast<int>(wParam)));
    }
    if (message == WM_APP + 3) return DestroyWindow(reinterpret_cast<HWND>(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

void Register(const wchar_t* className) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

HWND Create(const wchar_t* className, const wchar_t* kind, int number) {
    wchar_t title[64];
    std::swprintf(title, 64, L"%ls %04d", kind, number);
    return CreateWindowExW(WS_EX_NOACTIVATE, className, title, WS_OVERLAPPEDWINDOW,
                           40 + number % 200, 40 + number % 150, 320, 240, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: window_host.exe COUNT READY_EVENT [OTHER_CLASS]\n");
        return 2;
    }
    const int count = std::wcstol(argv[1], nullptr, 10);
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (count <= 0 || !ready) return 2;

    const wchar_t* otherClass = argc == 4 ? argv[3] : kOtherClass;
    Register(kChatClass);
    Register(otherClass);
    // A new top-level window goes on top of the others: make the bottom one
    // first. They stay hidden, which the walk and the reads do not mind and
    // which spares the X server thousands of windows.
    std::vector<HWND> windows;
    for (int i = count - 1; i >= 0; --i) {
        windows.push_back(Create(otherClass, L"文档", i));
        windows.push_back(Create(kChatClass, L"联系人", i));
    }
    for (HWND window : windows) {
        if (!window) return 3;
    }
    SetEvent(ready);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_APP + 1) {
            Sleep(static_cast<DWORD>(message.wParam));
            continue;
        }
        DispatchMessageW(&message);
    }
    return 0;
}
