// qinghe_e2e.exe: the end-to-end tests of 青禾.exe, run under Wine (run_e2e.sh
// sets everything up).
//
//   qinghe_e2e.exe [--qinghe=PATH] [--fake-qq=PATH] [--work=DIR] [GoogleTest flags]
//
// Each option may come from the environment instead; an option given wins:
//   QINGHE_EXE       青禾.exe under test (required)
//   QINGHE_FAKE_QQ   fake_qq.exe; default: the one beside this program
//   QINGHE_E2E_WORK  folder for the fake desktop's scenario and log files;
//                    default: %TEMP%
// Paths may be Windows paths or Linux paths (/…, taken as Wine's Z: drive).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness/harness.h"

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t buf[2048];
    const DWORD n = GetEnvironmentVariableW(name, buf, 2048);
    return n > 0 && n < 2048 ? std::wstring(buf, n) : std::wstring();
}

std::wstring Beside(const wchar_t* file) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir = self;
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return dir + file;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // As a test tool on Windows must be, to measure in the screen's own
    // pixels: a program that is not sees 96 DPI and a screen scaled to it.
    SetProcessDPIAware();
    testing::InitGoogleTest(&argc, argv);

    e2e::Config config{Env(L"QINGHE_EXE"), Env(L"QINGHE_FAKE_QQ"), Env(L"QINGHE_E2E_WORK")};
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        for (auto [flag, value] : {std::pair{L"--qinghe=", &config.qinghe},
                                   std::pair{L"--fake-qq=", &config.fakeQQ},
                                   std::pair{L"--work=", &config.workDir}}) {
            if (arg.rfind(flag, 0) == 0) *value = arg.substr(wcslen(flag));
        }
    }
    if (config.fakeQQ.empty()) config.fakeQQ = Beside(L"fake_qq.exe");
    if (config.workDir.empty()) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        config.workDir = temp;
    }
    for (std::wstring* path : {&config.qinghe, &config.fakeQQ, &config.workDir}) {
        *path = e2e::WindowsPath(*path);
        while (path->size() > 3 && (path->back() == L'\\' || path->back() == L'/')) path->pop_back();
    }

    for (auto [what, path] : {std::pair{"青禾.exe (QINGHE_EXE)", &config.qinghe},
                              std::pair{"fake_qq.exe (QINGHE_FAKE_QQ)", &config.fakeQQ},
                              std::pair{"work folder (QINGHE_E2E_WORK)", &config.workDir}}) {
        if (path->empty() || !Exists(*path)) {
            std::fprintf(stderr, "qinghe_e2e: %s not found: '%s'\n", what,
                         e2e::Utf8(*path).c_str());
            return 2;
        }
    }
    std::printf("青禾.exe: %s\n", e2e::Utf8(config.qinghe).c_str());
    e2e::SetConfig(std::move(config));
    return RUN_ALL_TESTS();
}
