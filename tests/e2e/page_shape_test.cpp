// page-shape.exe, beside 青禾.exe, against the stand-in page: it tells the
// shape of each page of QQ.exe and never prints a person's name.
#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"

namespace {

// What page-shape.exe printed, run to its end.
std::string RunPageShape() {
    std::wstring exe = e2e::GetConfig().qinghe;
    // Keeps the folder with its last slash; with no slash, npos + 1 wraps to 0 and the bare file
    // name is left.
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"page-shape.exe";
    const std::wstring out = e2e::GetConfig().workDir + L"\\page-shape.txt";
    // The TRUE makes the file handle inheritable. Without it the child could not write to the
    // handle named in startup, even though CreateProcessW is told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failures come back as text, so the checks in the test fail and print the reason.
    if (file == INVALID_HANDLE_VALUE) return "cannot write " + e2e::Utf8(out);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = file;
    PROCESS_INFORMATION process{};
    // Quoted so that a path with spaces stays one argument, and held in a string of its own
    // because CreateProcessW may write to the command line it is given.
    std::wstring command = L"\"" + exe + L"\"";
    const bool started = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(file);
    if (!started) return "cannot start " + e2e::Utf8(exe);
    WaitForSingleObject(process.hProcess, 120000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // An unreadable file gives an empty string, which fails the checks for expected text; the
    // checks for absent names alone would pass on it.
    return e2e::ReadShared(out).value_or("");
}

TEST(PageShape, TellsTheShapeAndNoName) {
    e2e::FakeQQ qq;
    qq.Image(L"QQ.exe")
        .Window("main", L"Chrome_WidgetWin_1", L"QQ")
        .Page("main", "header", L"卖家小王")
        .Window("chat", L"Chrome_WidgetWin_1", L"买家老李")
        .Page("chat", "noheader")
        .Start();

    const std::string printed = RunPageShape();

    // Only the chat's title has four characters; the main window's "QQ" has two.
    EXPECT_NE(printed.find("window 2: title of 4 characters"), std::string::npos) << printed;
    EXPECT_NE(printed.find("walk: header after 5 elements"), std::string::npos) << printed;
    EXPECT_NE(printed.find("walk: no header"), std::string::npos) << printed;
    EXPECT_NE(printed.find("control type 50000 (Button), classes "
                           "\"chat-header__contact-name text-ellipsis\", name of 4 characters"),
              std::string::npos)
        << printed;
    EXPECT_NE(
        printed.find("\"chat-header panel-header\" > \"chat-header__contact-name-wrap\" > header"),
        std::string::npos)
        << printed;
    // Names are looked for as UTF-8, since the output is held as bytes.
    for (const wchar_t* name : {L"卖家小王", L"买家老李", L"备注"})
        EXPECT_EQ(printed.find(e2e::Utf8(name)), std::string::npos) << e2e::Utf8(name);
}

}  // namespace
