// The largest screens: a picture that takes longer to read than the
// clipboard's step is still sent; one that cannot be made is not, and the
// user hears why, with the clipboard as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "harness/bystanders.h"
#include "harness/harness.h"
#include "harness/menus.h"
#include "harness/sending.h"
#include "resources/resource_ids.h"
#include "resources/texts.h"

namespace {

using e2e::KeyMessage;
using namespace std::chrono_literals;

constexpr const wchar_t* kOldClipboard = L"复制过的文字";

// Bytes of the bottom-up 24-bit picture of the virtual screen.
size_t PictureBytes() {
    const size_t width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const size_t height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return ((width * 3 + 3) & ~size_t{3}) * height;
}

// Run alone with QINGHE_E2E_SCREEN=10240x4320 (e2e_large_screen): reading a
// screen that size takes longer than the clipboard's step, and another
// program's window owns what is on the clipboard, as it does once the user
// has copied something there. It answers at once; the answer comes in only
// after the screen has been read.
TEST(LargeScreen, ThePictureIsSentWhileAnotherProgramOwnsTheClipboard) {
    wchar_t asked[32] = {};
    GetEnvironmentVariableW(L"QINGHE_E2E_SCREEN", asked, 32);
    ASSERT_EQ(e2e::ScreenSize(), e2e::Utf8(asked)) << "the run did not get the screen it asked for";
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN), 10240 * 4320)
        << "a screen this size is read within the step";

    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::FakeQQ other;
    other.Window("holder", L"Notepad", L"无标题 - 记事本").Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    other.CopyText("holder");
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetClipboardOwner() == other.Hwnd("holder"); }));
    e2e::InFront(app.Window());

    app.Click(IDC_COMMAN_CAPTURE);
    std::optional<e2e::MessageBoxInfo> box;
    e2e::WaitUntil([&] { return qq.Keys().size() >= 12 || (box = app.WaitForMessageBox(0ms)); },
                   30000ms);
    ASSERT_FALSE(box) << e2e::Utf8(box->text);
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    const auto pastes = e2e::Pastes(qq);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].Field("dib"), e2e::ScreenSize());
    EXPECT_EQ(pastes[0].Field("text"), "");
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
}

// The same screen, the clipboard owned by no one: the picture goes there the
// moment it is read, with no wait in between. Reading takes longer than the
// user may wait for an answer, so 青禾 handles its events between the bands
// it reads: input posted as the read begins takes effect while it runs, not
// once the picture is on the clipboard. How long the slowest answer took is
// printed, not judged: that is the machine's speed.
TEST(LargeScreen, InputTakesEffectWhileTheScreenIsRead) {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN), 10240 * 4320)
        << "a screen this size is read within the step";
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    ASSERT_TRUE(OpenClipboard(nullptr) && EmptyClipboard() && CloseClipboard());
    ASSERT_EQ(GetClipboardOwner(), nullptr);
    e2e::InFront(app.Window());

    const DWORD sequence = GetClipboardSequenceNumber();
    auto pictureThere = [&] { return GetClipboardSequenceNumber() != sequence; };
    app.Click(IDC_COMMAN_CAPTURE);
    const e2e::PostedInput input =
        e2e::PostInputWhile(app, [&] { return !pictureThere(); }, pictureThere);
    std::printf("posted input during the read: %d, %d taken while it ran, the slowest of those in %lld ms\n",
                input.posted, input.posted - input.late,
                static_cast<long long>(input.slowest.count()));
    EXPECT_GT(input.posted - input.late, 0) << "no input taken while the screen was read";

    ASSERT_TRUE(e2e::WaitUntil([&] { return qq.Keys().size() >= 12; }, 30000ms))
        << testing::PrintToString(qq.Keys());
    EXPECT_EQ(qq.Keys(), e2e::SentTo("alice"));
    const auto pastes = e2e::Pastes(qq);
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].Field("dib"), e2e::ScreenSize());
}

// Another process's address space, taken from here in reservations of
// halving size down to `bytes` for as long as this lives: the process can
// then allocate nothing that large, as with a screen too large for its
// memory. Asked of the process's own allocator (no address given), which
// also hands out what Wine keeps in reserve above 2 GB.
class AddressSpaceTaken {
public:
    AddressSpaceTaken(DWORD processId, size_t bytes)
        : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, processId)),
          bytes_(bytes) {
        if (!process_) throw e2e::Failure("cannot open 青禾's process");
        for (size_t size = size_t{1} << 30; size >= bytes;) {
            if (void* taken = Reserve(size)) {
                taken_.push_back(taken);
            } else {
                size = size / 2 >= bytes || size == bytes ? size / 2 : bytes;
            }
        }
    }
    ~AddressSpaceTaken() {
        for (void* taken : taken_) VirtualFreeEx(process_, taken, 0, MEM_RELEASE);
        CloseHandle(process_);
    }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

    size_t Count() const { return taken_.size(); }
    // Whether a stretch of the given size could still be had.
    bool RoomLeft() {
        void* probe = Reserve(bytes_);
        if (probe) VirtualFreeEx(process_, probe, 0, MEM_RELEASE);
        return probe != nullptr;
    }

private:
    void* Reserve(size_t size) {
        return VirtualAllocEx(process_, nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    }
    HANDLE process_;
    size_t bytes_;
    std::vector<void*> taken_;
};

// No screen size reaches a limit here: the fault is made in 青禾's own
// address space instead. No key, the true reason, and the clipboard keeps
// what the user had copied.
TEST(ScreenshotFault, NoMemoryForThePictureSaysSoAndLeavesTheClipboard) {
    e2e::FakeQQ qq;
    qq.Chat("alice", L"张三").Taskbar(40).Start();
    e2e::Qinghe app;
    app.Start();
    e2e::ListTheOneChat(app, qq.Hwnd("alice"));
    e2e::PutTextOnClipboard(kOldClipboard);
    e2e::InFront(app.Window());
    const DWORD sequence = GetClipboardSequenceNumber();

    AddressSpaceTaken taken(app.ProcessId(), PictureBytes());
    ASSERT_GT(taken.Count(), 0u);
    ASSERT_FALSE(taken.RoomLeft()) << "room for the picture is left";

    e2e::KeyWatch everyKey;
    app.Click(IDC_COMMAN_CAPTURE);
    const auto box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message; keys " << testing::PrintToString(qq.Keys());
    EXPECT_EQ(box->title, texts::kApplicationTitle);
    EXPECT_EQ(box->text, texts::kScreenshotNotTakenMessage);
    app.CloseMessageBox(box->hwnd);
    EXPECT_TRUE(e2e::NoMessageBoxOnceHandled(app));
    EXPECT_EQ(qq.Keys(), std::vector<KeyMessage>{});
    EXPECT_TRUE(everyKey.Keys().empty()) << everyKey.Keys().size() << " keys synthesized";
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(e2e::ClipboardText(), kOldClipboard);
}

}  // namespace
