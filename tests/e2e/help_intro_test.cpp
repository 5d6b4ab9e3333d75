// The menus from the keyboard, and the introduction window they open: its one
// instance and text, its copy and join commands, and how long the program
// lives with two windows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/menus.h"
#include "harness/sending.h"
#include "intro_window/group_settings.h"
#include "intro_window/intro_texts.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

namespace intro = intro_texts;

constexpr wchar_t kIntroClass[] = L"Form提示帮助_关于本软件";

// The menu bars as a keyboard user walks them after Alt, which selects the
// first item of the bar.
struct Path {
    const char* name;
    std::initializer_list<UINT> keys;
};
constexpr Path k致刷手{"致刷手", {VK_RETURN}};
constexpr Path k使用帮助{"帮助 > 使用帮助", {VK_RIGHT, VK_DOWN, VK_RETURN}};
constexpr Path k完整版功能介绍{"帮助 > 完整版功能介绍", {VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}};
// The introduction window's bar: M1, the "||" divider M3, M2.
constexpr Path kCopyIntro{"【点击复制…】", {VK_RETURN}};
constexpr Path kDivider{"||", {VK_RIGHT, VK_RETURN}};
constexpr Path kJoinGroup{"【加入软件交流QQ群…】", {VK_RIGHT, VK_RIGHT, VK_RETURN}};

void Walk(HWND window, const Path& path) { e2e::WalkMenuBar(window, path.keys); }

// Waits for the one message box, checks it is a plain OK box with this title
// and text, and returns it still open.
HWND ExpectMessage(const e2e::Qinghe& app, const std::wstring& title, const std::wstring& text) {
    const auto box = app.WaitForMessageBox();
    if (!box) {
        ADD_FAILURE() << "no message box";
        return nullptr;
    }
    EXPECT_EQ(app.MessageBoxes().size(), 1u);
    EXPECT_EQ(box->title, title);
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(box->icon);
    return box->hwnd;
}

void ExpectMessageAndClose(e2e::Qinghe& app, const std::wstring& title, const std::wstring& text) {
    if (HWND box = ExpectMessage(app, title, text)) app.CloseMessageBox(box);
}

std::vector<HWND> IntroWindows(const e2e::Qinghe& app) {
    return e2e::WindowsOfClass(app.ProcessId(), kIntroClass);
}

// Opens the introduction window as the user does and waits for it.
HWND OpenIntro(const e2e::Qinghe& app) {
    Walk(app.Window(), k完整版功能介绍);
    std::vector<HWND> windows;
    if (!e2e::WaitUntil([&] { return !(windows = IntroWindows(app)).empty(); }))
        throw e2e::Failure("no introduction window opened");
    return windows.front();
}

HWND Text1(HWND intro) {
    HWND text1 = GetDlgItem(intro, IDC_TEXT1);
    if (!text1) throw e2e::Failure("the introduction window has no Text1");
    return text1;
}

void ReopenFromMainWindow(const e2e::Qinghe& app) {
    PostMessageW(app.Window(), WM_COMMAND, MAKEWPARAM(IDM_MAIN_M32, 0), 0);
}

struct ProcessHandle {
    explicit ProcessHandle(DWORD id)
        : handle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id)) {
        if (!handle) throw e2e::Failure("cannot watch 青禾's process");
    }
    ~ProcessHandle() { CloseHandle(handle); }
    HANDLE handle;
};

TEST(HelpMenu, ItemsShowTheirMessagesFromTheKeyboard) {
    struct Case {
        Path path;
        const wchar_t* title;
        const wchar_t* text;
    };
    e2e::Qinghe app;
    app.Start();
    for (const Case& c : {Case{k致刷手, texts::kFreeSoftwareTitle, texts::k致刷手Message},
                          Case{k使用帮助, texts::kApplicationTitle, texts::k使用帮助Message}}) {
        SCOPED_TRACE(c.path.name);
        Walk(app.Window(), c.path);
        ExpectMessageAndClose(app, c.title, c.text);
        EXPECT_TRUE(IntroWindows(app).empty());
        EXPECT_TRUE(app.Running());
    }
}

TEST(IntroWindow, OpensUnownedFromTheHelpMenuWithItsTextFocused) {
    e2e::Qinghe app;
    app.Start();
    const HWND intro = OpenIntro(app);

    EXPECT_EQ(e2e::TitleOf(intro), intro::kCaption);
    EXPECT_EQ(GetWindow(intro, GW_OWNER), nullptr);
    EXPECT_EQ(GetAncestor(intro, GA_PARENT), GetDesktopWindow());
    const HWND text1 = Text1(intro);
    EXPECT_EQ(e2e::ClassOf(text1), L"Edit");
    EXPECT_TRUE(e2e::WaitUntil([&] { return app.Focus() == text1; }))
        << "the focus is on " << e2e::Utf8(e2e::ClassOf(app.Focus()));
    EXPECT_EQ(e2e::TextOf(text1), intro::kIntroduction);
    EXPECT_TRUE(app.MessageBoxes().empty());
}

// Wherever the user left the one window, "完整版功能介绍" brings it back as it
// was, the edits in it included.
TEST(IntroWindow, OpeningAgainBringsBackTheOpenWindow) {
    e2e::Qinghe app;
    app.Start();
    const HWND intro = OpenIntro(app);
    const HWND text1 = Text1(intro);
    const std::wstring edit = L"\r\n这一行是用户加的。";
    e2e::ReplaceInEdit(text1, -1, -1, edit);

    struct Case {
        const char* where;
        void (*leave)(const e2e::Qinghe& app, HWND intro);
    };
    for (const Case& c : {
             Case{"minimized",
                  [](const e2e::Qinghe&, HWND w) {
                      ShowWindow(w, SW_MINIMIZE);
                      ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(w) != FALSE; }));
                  }},
             Case{"behind the main window",
                  [](const e2e::Qinghe& a, HWND) {
                      SetForegroundWindow(a.Window());
                      ASSERT_TRUE(e2e::WaitUntil(
                          [&] { return GetForegroundWindow() == a.Window(); }));
                  }},
         }) {
        SCOPED_TRACE(c.where);
        c.leave(app, intro);
        ReopenFromMainWindow(app);
        EXPECT_TRUE(e2e::WaitUntil([&] {
            return GetForegroundWindow() == intro && !IsIconic(intro) && IsWindowVisible(intro);
        })) << "foreground " << e2e::Utf8(e2e::ClassOf(GetForegroundWindow()));
        EXPECT_EQ(IntroWindows(app), std::vector<HWND>{intro});
        EXPECT_EQ(e2e::TextOf(text1), std::wstring(intro::kIntroduction) + edit);
    }
}

TEST(IntroWindow, ReopeningAfterItClosedStartsOverWithTheInitialText) {
    e2e::Qinghe app;
    app.Start();
    const HWND first = OpenIntro(app);
    e2e::ReplaceInEdit(Text1(first), 0, -1, L"用户改过的文字");
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(first); }));

    const HWND second = OpenIntro(app);
    EXPECT_EQ(IntroWindows(app), std::vector<HWND>{second});
    EXPECT_EQ(e2e::TextOf(Text1(second)), intro::kIntroduction);
}

std::wstring ManyLines(int count, const std::wstring& line) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += line + L"\r\n";
    return text;
}

// M1 copies Text1 as the user left it, replacing what the clipboard held (a
// screenshot, say), and only then says so.
TEST(IntroWindow, CopyPutsTheEditedTextOnTheClipboard) {
    const std::wstring initial = intro::kIntroduction;
    const int end = static_cast<int>(initial.size());
    const int word = static_cast<int>(initial.find(L"精简版"));
    struct Case {
        const char* edit;
        int start, end;  // the characters replaced
        std::wstring typed;
    };
    e2e::Qinghe app;
    app.Start();
    const HWND intro = OpenIntro(app);
    const HWND text1 = Text1(intro);
    for (const Case& c : {
             Case{"a line added at the end", end, end, L"我的QQ：12345 👍\r\n"},
             Case{"a word changed in the middle", word, word + 3, L"免费版"},
             Case{"everything deleted", 0, end, L""},
             // 40,000 characters: more than an edit control takes by default.
             Case{"a long paste", end, end, ManyLines(1000, std::wstring(38, L'禾'))},
         }) {
        SCOPED_TRACE(c.edit);
        e2e::ReplaceInEdit(text1, 0, -1, initial);
        e2e::ReplaceInEdit(text1, c.start, c.end, c.typed);
        const std::wstring expected = initial.substr(0, c.start) + c.typed + initial.substr(c.end);
        ASSERT_EQ(e2e::TextOf(text1), expected) << "the edit did not take";
        e2e::PutPictureOnClipboard();

        Walk(intro, kCopyIntro);
        const HWND box = ExpectMessage(app, texts::kApplicationTitle, intro::kCopiedMessage);
        EXPECT_EQ(e2e::ClipboardText(), expected);
        EXPECT_FALSE(e2e::ClipboardHas(CF_DIB)) << "the picture is still on the clipboard";
        if (box) app.CloseMessageBox(box);
    }
}

// M2: the browser gets the link, the clipboard holds it for a paste by hand,
// and the message says both. The divider beside it does nothing.
TEST(IntroWindow, JoinOpensTheGroupLinkThenCopiesItAndTells) {
    e2e::BrowserStandIn browser;
    e2e::Qinghe app;
    app.Start();
    const HWND intro = OpenIntro(app);
    e2e::PutPictureOnClipboard();

    Walk(intro, kDivider);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    // The stand-in writes a call a moment after 青禾 handed the link over,
    // and nothing tells that none is coming: only a fixed wait can.
    Sleep(static_cast<DWORD>(e2e::kQuietPeriod.count()));
    EXPECT_TRUE(browser.Calls().empty());
    EXPECT_TRUE(e2e::ClipboardHas(CF_DIB));

    Walk(intro, kJoinGroup);
    const HWND box = ExpectMessage(app, texts::kApplicationTitle, intro::kLinkOpenedMessage);
    EXPECT_EQ(e2e::ClipboardText(), intro_window::kGroupLink);
    // The message is modal: a link opened only after it would not reach the
    // browser while it shows.
    EXPECT_TRUE(browser.WaitForCalls(1)) << "the browser was not run while the message showed";
    EXPECT_EQ(browser.Calls(),
              (std::vector<std::vector<std::wstring>>{{intro_window::kGroupLink}}));
    EXPECT_TRUE(IsWindow(box));
    if (box) app.CloseMessageBox(box);
}

// The program runs while either window is open, and ends cleanly with the
// last one; the window left open keeps working.
TEST(IntroWindow, TheProgramEndsWithTheLastWindowClosed) {
    struct Case {
        const char* closedFirst;
        bool mainFirst;
        Path leftMenu;  // the first item of the bar of the window left open
        const wchar_t* title;
        const wchar_t* text;
    };
    for (const Case& c : {
             Case{"the main window", true, kCopyIntro, texts::kApplicationTitle,
                  intro::kCopiedMessage},
             Case{"the introduction window", false, k致刷手, texts::kFreeSoftwareTitle,
                  texts::k致刷手Message},
         }) {
        SCOPED_TRACE(std::string("closing ") + c.closedFirst + " first");
        e2e::Qinghe app;
        app.Start();
        const ProcessHandle process(app.ProcessId());
        const HWND intro = OpenIntro(app);
        const HWND first = c.mainFirst ? app.Window() : intro;
        const HWND left = c.mainFirst ? intro : app.Window();

        PostMessageW(first, WM_CLOSE, 0, 0);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(first); }));
        // An end that is coming leaves no later state to wait for: a fixed wait.
        EXPECT_FALSE(e2e::WaitForExit(process.handle, e2e::kQuietPeriod).has_value())
            << "the program ended with a window still open";
        ASSERT_TRUE(IsWindowVisible(left));
        Walk(left, c.leftMenu);
        ExpectMessageAndClose(app, c.title, c.text);

        PostMessageW(left, WM_CLOSE, 0, 0);
        EXPECT_EQ(e2e::WaitForExit(process.handle), 0u) << "the program did not end cleanly";
    }
}

}  // namespace
