#include "program/capture_running.h"

namespace capture_running {
namespace {

bool g_running = false;  // the UI thread's alone

}  // namespace

bool Now() { return g_running; }

void Set(bool running) { g_running = running; }

}  // namespace capture_running
