#include "app/single_instance.h"

#include <windows.h>

#include "main_window/main_window.h"

namespace single_instance {
namespace {

// Session-local: each signed-in user has a strip of their own.
constexpr wchar_t kMutexName[] = L"Local\\青禾";
// Long enough for a first instance still starting up to show its strip.
constexpr DWORD kHandOverMs = 2000;
constexpr DWORD kPollMs = 20;

HANDLE g_claim = nullptr;  // owned while this process shows the strip

HWND OtherStrip() {
    const DWORD self = GetCurrentProcessId();
    for (HWND strip = nullptr; (strip = FindWindowExW(nullptr, strip, main_window::kClassName, nullptr));) {
        DWORD process = 0;
        GetWindowThreadProcessId(strip, &process);
        if (process != self) return strip;
    }
    return nullptr;
}

void BringForward(HWND strip) {
    // Hidden, it is in the middle of a capture and comes back by itself;
    // taking the front now would pull it from the chat window.
    if (!IsWindowVisible(strip)) return;
    // Both calls only queue the work for the other program's thread.
    if (IsIconic(strip)) ShowWindowAsync(strip, SW_RESTORE);
    SetForegroundWindow(strip);
}

}  // namespace

bool ClaimOrHandOver() {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
    const DWORD error = GetLastError();
    if (mutex && error != ERROR_ALREADY_EXISTS) {
        g_claim = mutex;
        return true;
    }
    // Made by a process we may not open (another integrity level): it runs too.
    if (!mutex && error != ERROR_ACCESS_DENIED) return true;

    for (DWORD waited = 0; waited < kHandOverMs; waited += kPollMs) {
        if (HWND strip = OtherStrip()) {
            BringForward(strip);
            return false;
        }
        if (!mutex) {
            Sleep(kPollMs);
            continue;
        }
        // The other one ending meanwhile leaves the place to this one.
        const DWORD got = WaitForSingleObject(mutex, kPollMs);
        if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {
            g_claim = mutex;
            return true;
        }
    }
    return false;  // it runs, showing no strip yet: one start is enough
}

void Leave() {
    if (!g_claim) return;
    ReleaseMutex(g_claim);
    CloseHandle(g_claim);
    g_claim = nullptr;
}

}  // namespace single_instance
