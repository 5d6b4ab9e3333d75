// The desktop services' reads of the newer client's windows, against the fake
// program's stand-in page: the conversation a page names, read off the
// caller's thread with a deadline, and whether a window has a taskbar button.
#include <gtest/gtest.h>

#include "desktop/desktop.h"
#include "harness/harness.h"

namespace {

using desktop::PageRead;
using namespace std::chrono_literals;

constexpr double kDeadline = 0.3;  // as at "刷新"

desktop::PageName Read(const e2e::FakeQQ& qq, const std::string& name,
                       double deadline = kDeadline) {
    const auto window = reinterpret_cast<desktop::Window>(qq.Hwnd(name));
    const double until = desktop::Now() + deadline;
    return desktop::CollectPageRead(desktop::BeginPageRead(window, deadline), until);
}

int TimesAsked(const e2e::FakeQQ& qq, const std::string& name) {
    int asked = 0;
    for (const e2e::LogEvent& e : qq.Log())
        if (e.kind == "page" && e.window == name && !e.fields.empty() && e.fields[0] == "asked")
            ++asked;
    return asked;
}

// Whether the window's thread answers a message now.
bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 100, &result) != 0;
}

const std::wstring kLongName(600, L'长');

TEST(PageRead, TellsWhatEachPageShows) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "header", L"卖家小王")
        .Window("emoji", L"Chrome_WidgetWin_1", L"QQ").Page("emoji", "header", L"店长🌾")
        .Window("long", L"Chrome_WidgetWin_1", L"QQ").Page("long", "header", kLongName)
        .Window("idle", L"Chrome_WidgetWin_1", L"QQ").Page("idle", "noheader")
        .Window("mute", L"Chrome_WidgetWin_1", L"图片查看器").Page("mute", "noprovider")
        .Window("blank", L"Chrome_WidgetWin_1", L"QQ").Page("blank", "blank")
        .Window("deep", L"Chrome_WidgetWin_1", L"QQ").Page("deep", "deep", L"卖家小王")
        .Window("bare", L"Chrome_WidgetWin_1", L"设置")
        .Start();

    const struct {
        const char* window;
        PageRead read;
        std::wstring name;
    } cases[] = {
        {"main", PageRead::kNamed, L"卖家小王"},
        {"emoji", PageRead::kNamed, L"店长🌾"},
        {"long", PageRead::kNamed, kLongName.substr(0, desktop::kMaxTextLength)},
        {"idle", PageRead::kNoHeader, L""},
        {"mute", PageRead::kUnreadable, L""},  // the page's window answers nothing
        {"blank", PageRead::kUnreadable, L""},  // nothing on the page yet
        {"deep", PageRead::kNoHeader, L""},     // a header too far down is none
        {"bare", PageRead::kUnreadable, L""},  // no page's window at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const desktop::PageName page = Read(qq, c.window, 30.0);
        EXPECT_EQ(page.read, c.read);
        EXPECT_EQ(page.name, c.name);
    }
}

TEST(PageRead, FollowsTheConversationAsItSwitches) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "header", L"卖家小王").Start();
    EXPECT_EQ(Read(qq, "main", 5.0).name, L"卖家小王");

    // On a heavily loaded machine a read under Wine now and then comes back
    // unreadable (seen once at a load of 19 on 15 cores); the product counts
    // that as changed anyway, so only a read that comes back is held to the
    // switch.
    const auto readBack = [&] {
        desktop::PageName page;
        e2e::WaitUntil([&] {
            page = Read(qq, "main", 5.0);
            return page.read != PageRead::kUnreadable;
        }, 20000ms);
        return page;
    };
    qq.SwitchConversation("main", L"买家老李");
    desktop::PageName page = readBack();
    EXPECT_EQ(page.read, PageRead::kNamed);
    EXPECT_EQ(page.name, L"买家老李");

    qq.SwitchConversation("main", L"");
    page = readBack();
    EXPECT_EQ(page.read, PageRead::kNoHeader);
    EXPECT_EQ(page.name, L"");
}

// The caller's own events, handled while it waits for a read.
UINT g_handled = 0;
LRESULT CALLBACK Counting(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) ++g_handled;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(PageRead, ABusyPageIsUnreadableAndReadOnceAtATime) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "header", L"卖家小王").Start();
    ASSERT_EQ(Read(qq, "main", 5.0).read, PageRead::kNamed);
    const int askedByOneRead = TimesAsked(qq, "main");
    ASSERT_GT(askedByOneRead, 0);

    WNDCLASSW wc{};
    wc.lpfnWndProc = Counting;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PageReadCaller";
    RegisterClassW(&wc);
    const HWND own = CreateWindowExW(0, L"PageReadCaller", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(own);
    g_handled = 0;

    qq.Busy("main", 4000ms);
    PostMessageW(own, WM_APP, 0, 0);
    EXPECT_EQ(Read(qq, "main").read, PageRead::kUnreadable);
    EXPECT_EQ(g_handled, 1u) << "the caller's own events waited for the read";
    EXPECT_FALSE(Answers(qq.Hwnd("main"))) << "the read waited for the busy page";
    // Its read is still out: a second one must not start.
    EXPECT_EQ(Read(qq, "main").read, PageRead::kUnreadable);
    EXPECT_FALSE(Answers(qq.Hwnd("main")));

    // Once the page is free and the first read has ended, reads work again.
    desktop::PageName page;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return (page = Read(qq, "main", 5.0)).read == PageRead::kNamed; }, 15000ms));
    EXPECT_EQ(page.name, L"卖家小王");
    // The one before, the one left out while busy, the one that worked: no other.
    EXPECT_EQ(TimesAsked(qq, "main"), 3 * askedByOneRead);
    DestroyWindow(own);
}

TEST(PageRead, APageWithoutEndIsLeftUnread) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "loop").Start();
    EXPECT_EQ(Read(qq, "main").read, PageRead::kUnreadable);
    // Its read gives up once its time is up: another can start.
    EXPECT_TRUE(e2e::WaitUntil([&] {
        Read(qq, "main");
        return TimesAsked(qq, "main") == 2;
    }));
}

TEST(PageRead, TaskbarButtonsAsTheShellShowsThem) {
    e2e::FakeQQ qq;
    qq.Window("plain", L"Chrome_WidgetWin_1", L"李四")
        .Window("minimized", L"Chrome_WidgetWin_1", L"王五", "minimized")
        .Window("hidden", L"Chrome_WidgetWin_1", L"张三", "hidden")
        .Window("tool", L"Chrome_WidgetWin_1", L"截图", "visible,tool")
        .Window("owned", L"Chrome_WidgetWin_1", L"转发", "visible,owned")
        .Window("ownedapp", L"Chrome_WidgetWin_1", L"赵六", "visible,owned,appwindow")
        .Start();
    const struct {
        const char* window;
        bool button;
    } cases[] = {
        {"plain", true}, {"minimized", true}, {"hidden", false},
        {"tool", false}, {"owned", false},    {"ownedapp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(desktop::HasTaskbarButton(reinterpret_cast<desktop::Window>(qq.Hwnd(c.window))),
                  c.button);
    }
}

}  // namespace
