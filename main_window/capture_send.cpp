#include "main_window/capture_send.h"

#include "main_window/main_window.h"
#include "main_window/timed_wait.h"
#include "resources/texts.h"

namespace capture_send {
namespace {

using timed_wait::Sub延迟一下;

constexpr float kStepWait = 0.3f;
constexpr float kSendWait = 0.5f;
constexpr int kForegroundTries = 3;     // spread over one step's wait
constexpr float kRefrontWait = 0.05f;   // for a switch back mid-sequence
constexpr int kMaxOwnerDepth = 16;      // owner chains are short; cycles are not

bool g_capturing = false;

// Modifier down, key down, modifier up, key up: QQ sees the chord complete
// before the key is released.
void SendChord(std::uint8_t modifier, std::uint8_t key) {
    const desktop::KeyEvent chord[4] = {
        {modifier, false}, {key, false}, {modifier, true}, {key, true}};
    desktop::SendKeys(chord);
}

// Keys sent now reach the target when it, or a window it owns, is in front.
bool TargetInFront(desktop::Window target) {
    desktop::Window window = desktop::ForegroundWindow();
    for (int depth = 0; window != 0 && depth < kMaxOwnerDepth; ++depth) {
        if (window == target) return true;
        window = desktop::Owner(window);
    }
    return false;
}

// A chat closed since the refresh is gone, or its handle now names some other
// program's window: either way it must not get the keys.
bool IsStillAChatWindow(desktop::Window target) {
    return desktop::WindowExists(target) &&
           desktop::ClassName(target) == texts::kChatWindowClass;
}

// Restores the target and brings it to the front within one step's wait,
// trying again while Windows keeps another window in front.
bool BringTargetToFront(desktop::Window target) {
    desktop::Restore(target);
    desktop::BringToForeground(target);
    for (int slice = 1; slice <= kForegroundTries; ++slice) {
        Sub延迟一下(kStepWait / kForegroundTries);
        if (slice < kForegroundTries && !TargetInFront(target)) {
            desktop::BringToForeground(target);
        }
    }
    return TargetInFront(target);
}

// Something may take the front during the waits: a click on 青禾's own window
// does, a second click on "截屏并发送" included. Take it back for the chat,
// and give up only when Windows refuses.
bool KeepTargetInFront(desktop::Window target) {
    for (int attempt = 0; attempt < kForegroundTries; ++attempt) {
        if (TargetInFront(target)) return true;
        desktop::BringToForeground(target);
        Sub延迟一下(kRefrontWait);
    }
    return TargetInFront(target);
}

// Print Screen where the system honours it; our own capture where it does not
// (the snipping overlay takes the key, or no fresh picture arrived in time).
// Returns when the wait after the key ended, so that the time our own capture
// takes (a large screen takes a tenth of a second) comes out of the next wait.
double CopyScreenToClipboard() {
    const std::uint32_t sequenceBefore = desktop::ClipboardSequence();
    if (!desktop::PrintScreenOpensSnipping()) desktop::PressKey(kVkSnapshot);
    desktop::ProcessPendingEvents();
    Sub延迟一下(kStepWait);
    const double waited = desktop::Now();
    if (desktop::ClipboardSequence() == sequenceBefore || !desktop::ClipboardHasBitmap()) {
        desktop::CaptureScreenToClipboard();
    }
    return waited;
}

float TimeLeftOf(float wait, double since) {
    const double left = wait - (desktop::Now() - since);
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

void ReportNoChatWindow() {
    main_window::ShowWithoutActivating();
    desktop::ShowMessage(main_window::Handle(), texts::kCannotReachChatMessage,
                         texts::kApplicationTitle);
}

void CaptureAndSend() {
    if (main_window::HideWhileCapturing()) {
        main_window::Hide();
        Sub延迟一下(kStepWait);
    }
    const double screenshotWaitEnded = CopyScreenToClipboard();

    // Read the selection only now: a pick made during the waits counts.
    desktop::Window target = 0;
    if (main_window::EntryCount() > 0) {
        Sub延迟一下(TimeLeftOf(kStepWait, screenshotWaitEnded));
        target = main_window::SelectedChatWindow();
    }
    // Closing 青禾 during the waits calls the sending off.
    if (!main_window::IsOpen()) return;
    if (target == 0 || !IsStillAChatWindow(target) || !BringTargetToFront(target)) {
        return ReportNoChatWindow();
    }

    if (!main_window::IsOpen()) return;
    SendChord(kVkControl, kVkV);
    Sub延迟一下(kStepWait);
    if (!main_window::IsOpen()) return;
    if (!KeepTargetInFront(target)) return ReportNoChatWindow();
    SendChord(kVkLeftAlt, kVkS);
    if (!KeepTargetInFront(target)) return ReportNoChatWindow();
    SendChord(kVkControl, kVkReturn);
    Sub延迟一下(kSendWait);
    main_window::ShowWithoutActivating();
}

}  // namespace

void Sub新版QQ聊天() {
    if (g_capturing) return;
    g_capturing = true;
    CaptureAndSend();
    g_capturing = false;
}

}  // namespace capture_send
