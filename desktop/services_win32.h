// What the Win32 desktop services share between their files.
#pragma once

#include <windows.h>

namespace desktop {

// A DLL from the system folder, never from beside the program; null when the
// system has none of that name.
HMODULE LoadSystemLibrary(const wchar_t* name);

// Waits until the object is signalled or the deadline (a Now() time) has
// passed, handling the program's events meanwhile; true when it was signalled.
bool WaitForObject(HANDLE object, double deadline);

}  // namespace desktop
