#include "app/single_instance.h"

#include <windows.h>

#include "desktop/desktop.h"
#include "main_window/main_window.h"

namespace single_instance {
namespace {

// Session-local: each signed-in user has a strip of their own.
constexpr wchar_t kMutexName[] = L"Local\\青禾";
// Long enough for a first instance still starting up to show its strip.
constexpr DWORD kHandOverMs = 2000;
constexpr DWORD kPollMs = 20;

HANDLE g_claim = nullptr;  // owned while this process shows the strip

// The running strip, through the desktop services as every other program's
// window: this process makes its own only once it has the claim.
desktop::Window OtherStrip() { return desktop::FirstWindowOfClass(main_window::kClassName); }

void BringForward(desktop::Window strip) {
    // Hidden, it is in the middle of a capture and comes back by itself;
    // taking the front now would pull it from the chat window.
    if (!desktop::IsVisible(strip)) return;
    // Neither waits on the other program's thread.
    desktop::Restore(strip);
    desktop::BringToForeground(strip);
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
        if (const desktop::Window strip = OtherStrip()) {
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
