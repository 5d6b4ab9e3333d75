#include "desktop/answers_win32.h"

namespace answers {
namespace {

// The tickets of the latest answers, each in the slot its number picks: a
// question stays answerable while fewer than kSlots others have been asked
// after it, which is many more than the program ever has open.
constexpr std::uint32_t kSlots = 64;
std::uint32_t g_answered[kSlots] = {};
std::uint32_t g_lastTicket = 0;

void CALLBACK Arrived(HWND, UINT, ULONG_PTR ticket, LRESULT) {
    const auto number = static_cast<std::uint32_t>(ticket);
    g_answered[number % kSlots] = number;
}

}  // namespace

std::uint32_t Ask(HWND window) {
    if (++g_lastTicket == 0) ++g_lastTicket;
    g_answered[g_lastTicket % kSlots] = 0;
    // A thread Windows already knows to be hung would not answer anyway.
    if (!IsHungAppWindow(window)) {
        SendMessageCallbackW(window, WM_NULL, 0, 0, Arrived, g_lastTicket);
    }
    return g_lastTicket;
}

bool Answered(std::uint32_t ticket) { return ticket && g_answered[ticket % kSlots] == ticket; }

}  // namespace answers
