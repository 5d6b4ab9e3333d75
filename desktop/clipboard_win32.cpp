// The clipboard and the screenshot, on user32 and gdi32.
#include <windows.h>

#include <cstring>

#include "desktop/answers_win32.h"
#include "desktop/desktop.h"
#include "desktop/screenshot_steps.h"

namespace desktop {
namespace {

// The picture is read from the screen a band of rows at a time, straight into
// the clipboard's own memory: the whole picture exists once, and the band adds
// 180 KB at 1920 pixels wide. Bands this size also read faster than one read
// of the whole screen (measured under Wine: 30 ms against 43 ms at 1920x1080),
// and leave less behind in the heap than larger ones.
constexpr int kBandRows = 32;

// How often a held clipboard is tried again.
constexpr double kRetrySeconds = 0.01;

// How long the screen is read at a stretch before the program's events are
// handled.
constexpr double kEventsEverySeconds = 0.03;

HWND Hwnd(Window window) { return reinterpret_cast<HWND>(window); }

// Another program may hold the clipboard open for a while (clipboard
// managers, remote-desktop sync): try again, handling our events meanwhile.
// Opening and emptying it can also wait for the thread of the window that
// owns its content (Wine sends it a message), which may be QQ's and busy:
// before each attempt that thread is asked afresh, and the clipboard opened
// only once it has answered. A thread that answered once may be busy by the
// next attempt. Never without an owner window: a clipboard emptied by a
// window-less opener belongs to no one.
bool OpenClipboardAs(HWND owner, double deadline) {
    HWND asked = nullptr;
    std::uint32_t question = 0;
    for (;;) {
        if (!owner || !IsWindow(owner)) return false;
        const HWND holder = GetClipboardOwner();
        const bool holderMayWait =
            holder && GetWindowThreadProcessId(holder, nullptr) != GetCurrentThreadId();
        if (!holderMayWait) {
            if (OpenClipboard(owner)) return true;
        } else if (holder == asked && answers::Answered(question)) {
            asked = nullptr;  // the next attempt asks again
            if (OpenClipboard(owner)) return true;
        } else if (holder != asked) {
            asked = holder;
            question = answers::Ask(holder);
        }
        const double left = deadline - Now();
        if (left <= 0) return false;
        WaitForEvents(left < kRetrySeconds ? left : kRetrySeconds);
    }
}

// Makes memory the clipboard's only content, owned by the clipboard from then
// on; memory is freed whatever happens. Everything that can fail before the
// clipboard is emptied has been done by then: what is left to fail is
// SetClipboardData itself.
CaptureResult HandOver(Window owner, UINT format, HGLOBAL memory, double deadline) {
    if (!OpenClipboardAs(Hwnd(owner), deadline)) {
        GlobalFree(memory);
        return {CaptureOutcome::kClipboardBusy, 0};
    }
    if (!EmptyClipboard()) {
        CloseClipboard();
        GlobalFree(memory);
        return {CaptureOutcome::kClipboardBusy, 0};
    }
    const bool placed = SetClipboardData(format, memory) != nullptr;
    if (!placed) GlobalFree(memory);
    CloseClipboard();
    if (!placed) return {CaptureOutcome::kClipboardEmptied, 0};
    // Whoever changes the clipboard next must empty it, which makes them its
    // owner: while we still own it, the number is the one our change made.
    const DWORD sequence = GetClipboardSequenceNumber();
    if (GetClipboardOwner() != Hwnd(owner) || !IsClipboardFormatAvailable(format)) {
        return {CaptureOutcome::kClipboardBusy, 0};
    }
    return {CaptureOutcome::kOnClipboard, sequence};
}

// The virtual screen, every monitor, as a bottom-up 24-bit CF_DIB, as
// clipboard readers expect; nullptr when the screen cannot be read.
// CAPTUREBLT takes layered windows too.
HGLOBAL CaptureVirtualScreen() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) return nullptr;

    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(stride * height);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(header) + stride * height);
    auto* dib = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!dib) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(dib, &header, sizeof(header));
    BYTE* rows = dib + sizeof(header);

    BITMAPINFOHEADER bandHeader = header;
    bandHeader.biHeight = -kBandRows;  // top-down, as the screen is read
    bandHeader.biSizeImage = static_cast<DWORD>(stride * kBandRows);
    void* bandPixels = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP band = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bandHeader),
                                    DIB_RGB_COLORS, &bandPixels, nullptr, 0);
    HDC bandDc = CreateCompatibleDC(screen);
    HGDIOBJ previous = band ? SelectObject(bandDc, band) : nullptr;
    bool copied = band && bandDc;
    double eventsHandled = Now();
    for (int y = 0; copied && y < height; y += kBandRows) {
        // A large screen takes longer to read than the user may wait for an
        // answer (about 0.4 s at 7680x4320): events are handled between bands.
        if (Now() - eventsHandled > kEventsEverySeconds) {
            ProcessPendingEvents();
            eventsHandled = Now();
        }
        const int count = height - y < kBandRows ? height - y : kBandRows;
        copied = BitBlt(bandDc, 0, 0, width, count, screen, left, top + y, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        for (int row = 0; row < count; ++row) {
            std::memcpy(rows + static_cast<size_t>(height - 1 - y - row) * stride,
                        static_cast<const BYTE*>(bandPixels) + static_cast<size_t>(row) * stride,
                        stride);
        }
    }
    if (previous) SelectObject(bandDc, previous);
    if (bandDc) DeleteDC(bandDc);
    if (band) DeleteObject(band);
    ReleaseDC(nullptr, screen);
    GlobalUnlock(memory);
    if (copied) return memory;
    GlobalFree(memory);
    return nullptr;
}

}  // namespace

std::uint32_t ClipboardSequence() { return GetClipboardSequenceNumber(); }

bool ClipboardHasBitmap() {
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP) ||
           IsClipboardFormatAvailable(CF_DIBV5);
}

CaptureResult CaptureScreenToClipboard(Window owner, double handOverSeconds) {
    static constexpr ScreenshotSteps kSteps = {
        [] { return static_cast<PictureMemory>(CaptureVirtualScreen()); },
        [](Window by, PictureMemory picture, double deadline) {
            return HandOver(by, CF_DIB, static_cast<HGLOBAL>(picture), deadline);
        }};
    return ReadThenHandOver(kSteps, owner, handOverSeconds);
}

bool CopyTextToClipboard(Window owner, std::wstring_view text, double deadline) {
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    void* target = memory ? GlobalLock(memory) : nullptr;
    if (!target) {
        if (memory) GlobalFree(memory);
        return false;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return HandOver(owner, CF_UNICODETEXT, memory, deadline).outcome ==
           CaptureOutcome::kOnClipboard;
}

}  // namespace desktop
