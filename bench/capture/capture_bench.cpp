// capture_bench.exe: one screen capture in a fresh process, as 青禾 makes it
// or as the floor, a bare BitBlt of the same screen into a DIB section; or,
// to show what the clipboard itself costs, a frame of that size handed over.
//
//   capture_bench.exe qinghe|bare|handover
//
// Prints the wall and CPU time of the one operation, how far it raised the
// peak working set above the working set just before it, and how much more
// the process holds once it is done: for 青禾, with the picture on the
// clipboard. A peak only ever grows within a process, hence one process per
// operation. Under Wine the peak is Linux's (VmHWM), reset just before the
// operation so that start-up's own peak does not hide it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/bench.h"
#include "desktop/desktop.h"

namespace {

struct Memory {
    double current = 0, peak = 0;  // bytes
};

Memory ReadMemory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return {static_cast<double>(counters.WorkingSetSize),
            static_cast<double>(counters.PeakWorkingSetSize)};
}

// Linux lets a process bring its peak resident size back to the current one;
// Windows has no such call, so there the peak may include start-up.
bool ResetPeak() {
    HANDLE file = CreateFileW(L"Z:\\proc\\self\\clear_refs", GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, "5", 1, &written, nullptr) && written == 1;
    CloseHandle(file);
    return ok;
}

// The header of a bottom-up 24-bit frame: what the floor reads the screen
// into, and what the hand-over puts on the clipboard.
BITMAPINFOHEADER Frame24(int width, int height) {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    return header;
}

// The floor: the screen's pixels read once into memory of our own, the one
// thing any capture of it must do.
void BareBitBlt() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    BITMAPINFOHEADER header = Frame24(width, height);
    void* pixels = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC memoryDc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    if (!bitmap || !BitBlt(memoryDc, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT))
        bench::Fail("the bare BitBlt failed");
    GdiFlush();
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
}

// A 24-bit frame of the virtual screen, already in memory, put on the
// clipboard: the part of a capture that no BitBlt does.
void HandOverAFrame(HWND window) {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    BITMAPINFOHEADER header = Frame24(width, height);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(header) + stride * height);
    if (!memory) bench::Fail("no memory for a frame");
    std::memcpy(GlobalLock(memory), &header, sizeof(header));
    GlobalUnlock(memory);
    const double start = bench::Now();
    if (!OpenClipboard(window)) bench::Fail("the clipboard is busy");
    EmptyClipboard();
    if (!SetClipboardData(CF_DIB, memory)) bench::Fail("SetClipboardData failed");
    CloseClipboard();
    bench::Report("grab.handover.wall_ms", (bench::Now() - start) * 1e3);
}

// As 青禾's own window would own it.
HWND OwnerWindow() {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QingheCaptureBench";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window) bench::Fail("no owner window");
    return window;
}

// Both modes start alike: a window, the screen's DC used once, the clipboard
// opened once, so what is measured is the capture and not first-use costs.
void Settle(HWND window) {
    HDC screen = GetDC(nullptr);
    GetPixel(screen, 0, 0);
    ReleaseDC(nullptr, screen);
    if (OpenClipboard(window)) CloseClipboard();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc == 2 ? argv[1] : L"";
    if (mode != L"qinghe" && mode != L"bare" && mode != L"handover") {
        std::fprintf(stderr, "usage: capture_bench.exe qinghe|bare|handover\n");
        return 2;
    }
    const HWND window = OwnerWindow();
    Settle(window);
    if (mode == L"handover") {
        HandOverAFrame(window);
        return 0;
    }
    const bool qinghe = mode == L"qinghe";

    const bool peakReset = ResetPeak();
    const Memory before = ReadMemory();
    const double start = bench::Now(), cpu = bench::ThisThreadCpuSeconds();
    if (qinghe) {
        if (desktop::CaptureScreenToClipboard(reinterpret_cast<desktop::Window>(window), 1.0)
                .outcome != desktop::CaptureOutcome::kOnClipboard)
            bench::Fail("the capture did not reach the clipboard");
    } else {
        BareBitBlt();
    }
    const double wall = bench::Now() - start, used = bench::ThisThreadCpuSeconds() - cpu;
    const Memory after = ReadMemory();

    const auto report = [qinghe](const char* figure, double value) {
        char name[64];
        std::snprintf(name, sizeof name, "grab.%s.%s", qinghe ? "qinghe" : "bare", figure);
        bench::Report(name, value);
    };
    report("wall_ms", wall * 1e3);
    report("cpu_ms", used * 1e3);
    report("peak_growth_kib", (after.peak - before.current) / 1024);
    report("held_kib", (after.current - before.current) / 1024);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    bench::Report("grab.frame_kib", ((width * 3.0 + 3) / 4 * 4) * height / 1024);
    bench::Report("grab.peak_reset", peakReset ? 1 : 0);
    DestroyWindow(window);
    return 0;
}
