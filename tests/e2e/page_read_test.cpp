// The desktop services' reads of the newer client's windows, against the fake
// program's stand-in page: the conversation a page names, read off the
// caller's thread with a deadline, and whether a window has a taskbar button.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "desktop/desktop.h"
#include "desktop/page_search.h"
#include "desktop/page_tree_win32.h"
#include "harness/harness.h"
#include "tools/page_shape/page_probe_win32.h"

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
        {"deep", PageRead::kUnreadable, L""},   // deeper than a reader goes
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
    // The page's root is asked for by the first read, kept for the one made
    // while busy, and asked for again after that one came back unread; the
    // one left out asked nothing.
    EXPECT_EQ(TimesAsked(qq, "main"), 2 * askedByOneRead);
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

// Each call of a page's provider, as the fake logged it: the page, and
// whether it starts or ends.
struct Call {
    std::string page;
    bool start;
    std::string thread;
};

std::vector<Call> Calls(const e2e::FakeQQ& qq) {
    std::vector<Call> calls;
    for (const e2e::LogEvent& e : qq.Log())
        if (e.kind == "page" && e.fields.size() == 3 && e.fields[0] == "call")
            calls.push_back({e.window, e.fields[1] == "start", e.fields[2]});
    return calls;
}

// Under Wine 8 reads of two pages at once corrupt the reader's memory now and
// then: several pages asked for together are read one after another.
TEST(PageRead, SeveralPagesAreReadOneAfterAnother) {
    const std::vector<std::pair<std::string, std::wstring>> pages = {
        {"a", L"卖家甲"}, {"b", L"卖家乙"}, {"c", L"卖家丙"}, {"d", L"卖家丁"}};
    e2e::FakeQQ qq;
    for (const auto& [name, conversation] : pages)
        qq.Window(name, L"Chrome_WidgetWin_1", L"QQ").Page(name, "header,calls", conversation);
    qq.Start();

    std::vector<desktop::PageTicket> tickets;
    for (const auto& page : pages)
        tickets.push_back(desktop::BeginPageRead(
            reinterpret_cast<desktop::Window>(qq.Hwnd(page.first)), 30.0));
    const double deadline = desktop::Now() + 60.0;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].first);
        const desktop::PageName read = desktop::CollectPageRead(tickets[i], deadline);
        EXPECT_EQ(read.read, PageRead::kNamed);
        EXPECT_EQ(read.name, pages[i].second);
    }
    EXPECT_EQ(std::set<desktop::PageTicket>(tickets.begin(), tickets.end()).size(), pages.size());

    // Each call ends before the next starts, and once a page's calls end,
    // none of that page comes again.
    const std::vector<Call> calls = Calls(qq);
    ASSERT_GT(calls.size(), 4 * pages.size());
    std::set<std::string> done;
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(calls[i].start, i % 2 == 0) << "a call started before the last one ended";
        if (!calls[i].start) {
            EXPECT_EQ(calls[i].page, calls[i - 1].page);
            EXPECT_EQ(calls[i].thread, calls[i - 1].thread);
        } else if (i > 0 && calls[i].page != calls[i - 1].page) {
            EXPECT_TRUE(done.insert(calls[i - 1].page).second)
                << calls[i - 1].page << " asked again after " << calls[i].page << " began";
        }
        EXPECT_EQ(done.count(calls[i].page), 0u) << calls[i].page << " read in two spells";
    }
}

// A result waits for its caller, whichever is collected first.
TEST(PageRead, EachResultWaitsForItsOwnCollection) {
    e2e::FakeQQ qq;
    qq.Window("first", L"Chrome_WidgetWin_1", L"QQ").Page("first", "header", L"卖家甲")
        .Window("second", L"Chrome_WidgetWin_1", L"QQ").Page("second", "header", L"卖家乙")
        .Start();
    const auto first = desktop::BeginPageRead(reinterpret_cast<desktop::Window>(qq.Hwnd("first")), 30.0);
    const auto second = desktop::BeginPageRead(reinterpret_cast<desktop::Window>(qq.Hwnd("second")), 30.0);
    ASSERT_NE(first, second);
    // The second read ends after the first: both are done once it is collected.
    EXPECT_EQ(desktop::CollectPageRead(second, desktop::Now() + 60.0).name, L"卖家乙");
    const desktop::PageName early = desktop::CollectPageRead(first, desktop::Now());
    EXPECT_EQ(early.read, PageRead::kNamed);
    EXPECT_EQ(early.name, L"卖家甲");
    EXPECT_EQ(desktop::CollectPageRead(first, desktop::Now() + 1.0).read, PageRead::kUnreadable)
        << "a ticket is collected once";
}

// Before each key: the header the last full read found, asked once.
TEST(PageRead, TheHeaderIsReadAgainInOneCall) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "header,calls", L"卖家小王")
        .Window("other", L"Chrome_WidgetWin_1", L"QQ").Page("other", "header", L"卖家甲")
        .Start();
    const auto main = reinterpret_cast<desktop::Window>(qq.Hwnd("main"));
    auto header = [&] {
        return desktop::CollectPageRead(desktop::BeginHeaderRead(main, 5.0), desktop::Now() + 5.0);
    };
    EXPECT_EQ(header().read, PageRead::kUnreadable) << "no full read yet";
    ASSERT_EQ(Read(qq, "main", 30.0).name, L"卖家小王");
    const size_t callsOfTheFullRead = Calls(qq).size();
    const int asked = TimesAsked(qq, "main");

    desktop::PageName read = header();
    EXPECT_EQ(read.read, PageRead::kNamed);
    EXPECT_EQ(read.name, L"卖家小王");
    EXPECT_EQ(Calls(qq).size(), callsOfTheFullRead + 2) << "one call, its start and end";
    EXPECT_EQ(TimesAsked(qq, "main"), asked);

    qq.SwitchConversation("main", L"买家老李");
    EXPECT_EQ(header().name, L"买家老李");
    // Another window's header is not this one's.
    EXPECT_EQ(desktop::CollectPageRead(
                  desktop::BeginHeaderRead(reinterpret_cast<desktop::Window>(qq.Hwnd("other")), 5.0),
                  desktop::Now() + 5.0)
                  .read,
              PageRead::kUnreadable);
}

// Wine evaluates a search only for Bool conditions: the search's call and
// the handling of its answer, with the one the stand-in's header alone meets.
TEST(PageRead, TheSystemsSearchFindsTheHeader) {
    e2e::FakeQQ qq;
    qq.Window("main", L"Chrome_WidgetWin_1", L"QQ").Page("main", "header", L"卖家小王").Start();
    ASSERT_TRUE(desktop::LoadPageApi());
    constexpr int kIsKeyboardFocusable = 30009;
    page_search::Found found;
    std::wstring classes, name;
    // On a thread of its own, in the apartment the reader uses.
    std::thread([&] {
        ASSERT_TRUE(desktop::StartAsking());
        desktop::UiaPageTree tree;
        const page_search::Node root = desktop::PageRoot(desktop::PageWindowOf(qq.Hwnd("main")));
        ASSERT_TRUE(root);
        found = page_probe::FindFirstWhereTrue(root, kIsKeyboardFocusable);
        if (found.answer == page_search::Answer::kFound) {
            const page_search::Reached& header = found.elements[0];
            classes = header.cached ? header.className : L"";
            name = header.cached ? header.name : L"";
            if (!header.cached) {
                tree.Read(header.node, page_search::Property::kClassName, classes);
                tree.Read(header.node, page_search::Property::kName, name);
            }
            for (const page_search::Reached& e : found.elements) tree.Release(e.node);
        }
        tree.Release(root);
        page_probe::StopAsking();
    }).join();
    ASSERT_EQ(found.answer, page_search::Answer::kFound);
    EXPECT_EQ(found.elements.size(), 1u);
    EXPECT_TRUE(page_search::HasClass(classes, page_search::kHeaderClass)) << e2e::Utf8(classes);
    EXPECT_EQ(name, L"卖家小王");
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
