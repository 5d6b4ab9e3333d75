#include <windows.h>

#include "program/lifetime.h"

namespace lifetime {
namespace {

int g_openWindows = 0;  // the UI thread's alone

}  // namespace

void WindowOpened() { ++g_openWindows; }

void WindowClosed() {
    if (g_openWindows > 0 && --g_openWindows == 0) PostQuitMessage(0);
}

}  // namespace lifetime
