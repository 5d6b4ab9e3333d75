// The fake desktop itself, as the capture tests rely on it: a window it made
// logs the key messages it gets and, at V, what the clipboard holds.
#include <gtest/gtest.h>

#include <cstring>

#include "harness/harness.h"

namespace {

// Offers a bitmap and a text together, as one clipboard content. ASSERT_TRUE returns from this
// helper only, so a caller runs on after a failure here.
void PutOnClipboard(int width, int height, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Four bytes a pixel to match the 32 bits declared below: 16x8 takes 512 bytes after the
    // header. The pixels stay unset; only the size is checked.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + width * height * 4);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    *header = {};
    header->biSize = sizeof *header;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    GlobalUnlock(dib);
    // Once this succeeds the system owns the memory, so it is not freed here.
    SetClipboardData(CF_DIB, dib);
    // One character more than the text, for the terminating null that CF_UNICODETEXT requires.
    HGLOBAL unicode = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(unicode), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(unicode);
    SetClipboardData(CF_UNICODETEXT, unicode);
    CloseClipboard();
}

// Each pair is a virtual key and whether it goes up. One SendInput call keeps the whole sequence
// together, with no other input in between.
void Press(std::initializer_list<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> inputs;
    for (auto [vk, up] : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST(FakeDesktop, LogsKeysAndWhatAPasteWouldFind) {
    e2e::FakeQQ qq;
    qq.Chat("a", L"甲").Chat("b", L"乙").Start();
    PutOnClipboard(16, 8, L"行一\r\n\t二");

    const HWND a = qq.Hwnd("a");
    SetForegroundWindow(a);
    // Injected keys go to whichever window has the keyboard, so nothing is pressed before the
    // switch has happened.
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == a; }));
    Press({{VK_CONTROL, false}, {'V', false}, {VK_CONTROL, true}, {'V', true}});
    Press({{VK_LMENU, false}, {'S', false}, {VK_LMENU, true}, {'S', true}});

    const std::vector<e2e::KeyMessage> expected{
        {"a", WM_KEYDOWN, VK_CONTROL}, {"a", WM_KEYDOWN, 'V'},
        {"a", WM_KEYUP, VK_CONTROL},   {"a", WM_KEYUP, 'V'},
        {"a", WM_SYSKEYDOWN, VK_MENU}, {"a", WM_SYSKEYDOWN, 'S'},
        {"a", WM_KEYUP, VK_MENU},      {"a", WM_KEYUP, 'S'}};  // Alt up after S: a plain key-up
    // The messages arrive asynchronously. With >= a surplus ends the wait too, and the comparison
    // below then shows it.
    EXPECT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= expected.size(); }));
    EXPECT_EQ(qq.Keys(), expected);

    std::vector<e2e::LogEvent> pastes;
    for (const auto& e : qq.Log())
        if (e.kind == "clipboard") pastes.push_back(e);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].window, "a");
    EXPECT_EQ(pastes[0].Field("dib"), "16x8");
    // The log holds line breaks and tabs as backslash sequences, hence the doubled backslashes.
    EXPECT_EQ(pastes[0].Field("text"), e2e::Utf8(L"行一\\r\\n\\t二"));
}

using namespace std::chrono_literals;

// What it holds: a key pressed and not released, told when asked and, as
// the window loses the focus with it down, in a "held" line.
TEST(FakeDesktop, TellsTheKeysItHolds) {
    e2e::FakeQQ qq;
    qq.Chat("a", L"甲").Chat("b", L"乙").Start();
    const HWND a = qq.Hwnd("a");
    SetForegroundWindow(a);
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == a; }));
    EXPECT_EQ(qq.Holds("a"), "");
    // V is left down on purpose: Ctrl goes up again, so only 0x56 remains.
    Press({{VK_CONTROL, false}, {'V', false}, {VK_CONTROL, true}});
    EXPECT_EQ(qq.Holds("a"), "0x56");

    SetForegroundWindow(qq.Hwnd("b"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == qq.Hwnd("b"); }));
    // This release reaches b, which never saw the press, and also leaves the system without a key
    // down for later tests.
    Press({{'V', true}});
    EXPECT_EQ(qq.Holds("b"), "") << "a release alone holds nothing";
    std::vector<std::string> held;
    for (const auto& e : qq.Log())
        if (e.kind == "held") held.push_back(e.window + " " + e.fields.at(0));
    EXPECT_EQ(held, std::vector<std::string>{"a 0x56"});
}

// A scenario's steps for later: a chat opens, another is renamed, then closes.
TEST(FakeDesktop, OpensRenamesAndClosesChatsAsScripted) {
    e2e::FakeQQ qq;
    qq.Chat("a", L"甲").Chat("late", L"后来的", "later");
    // The tab in the title checks that it survives the tab-separated scenario line.
    qq.After(1500ms, "open", "late").After(1500ms, "rename", "a", L"甲\t改名");
    qq.After(2000ms, "close", "a");
    qq.Start();
    // Taken before the rename, since the handle stays valid while the title changes.
    const HWND a = qq.Hwnd("a");
    EXPECT_EQ(FindWindowW(L"TXGuiFoundation", L"后来的"), nullptr) << "open before its time";

    EXPECT_TRUE(
        e2e::WaitUntil([&] { return FindWindowW(L"TXGuiFoundation", L"后来的"); }, 5000ms));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::TitleOf(a) == L"甲\t改名"; }, 5000ms))
        << e2e::Utf8(e2e::TitleOf(a));
    EXPECT_TRUE(IsWindowVisible(FindWindowW(L"TXGuiFoundation", L"后来的")));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindow(a); }, 5000ms));
}

}  // namespace
