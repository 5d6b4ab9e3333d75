// What the benchmark programs share: a fine clock, child processes, the
// processes' CPU time and memory read from outside, and the one output format
// (a line "name value" per sample, which bench/run.sh gathers into its table).
#pragma once

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerSecond;
}

inline void Report(const char* name, double value) {
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

// The programs a benchmark has started and not yet ended.
inline std::vector<HANDLE>& LiveChildren() {
    static std::vector<HANDLE> processes;
    return processes;
}

// Ends the benchmark and whatever it started, so that nothing of a failed
// one is left on the desktop to disturb the next.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "bench: %s (error %lu)\n", what, GetLastError());
    std::fflush(stderr);
    for (HANDLE process : LiveChildren()) TerminateProcess(process, 1);
    ExitProcess(2);
}

inline std::wstring Quoted(const std::wstring& arg) { return L"\"" + arg + L"\""; }

// A program started by the benchmark and ended by it when this goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    void Start(const std::wstring& exe, const std::wstring& args = {}) {
        Kill();
        std::wstring command = Quoted(exe) + (args.empty() ? L"" : L" " + args);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info_)) {
            info_ = {};
            Fail("cannot start a program");
        }
        LiveChildren().push_back(info_.hProcess);
    }
    bool Running() const {
        return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
    }
    void Kill() {
        if (!info_.hProcess) return;
        std::erase(LiveChildren(), info_.hProcess);
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
        info_ = {};
    }
    HANDLE Handle() const { return info_.hProcess; }
    DWORD Id() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_ = {};
};

// A visible top-level window of this class that belongs to the process.
inline HWND VisibleWindowOf(DWORD processId, const wchar_t* className) {
    for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, className, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// Waits up to 20 s for that window to show; the run fails without it.
inline HWND WaitForVisibleWindow(DWORD processId, const wchar_t* className) {
    const double deadline = Now() + 20;
    HWND window;
    while (!(window = VisibleWindowOf(processId, className))) {
        if (Now() > deadline) Fail("青禾 showed no window");
        Sleep(1);
    }
    return window;
}

inline double Seconds(const FILETIME& time) {
    return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) /
           1e7;
}

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// A file in the temporary folder, named for the benchmark and this run:
// TempFile(L"page", L".log") is %TEMP%\qinghe-page-PID.log.
inline std::wstring TempFile(const wchar_t* benchmark, const wchar_t* what) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"qinghe-" + benchmark + L"-" +
           std::to_wstring(GetCurrentProcessId()) + what;
}

inline void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot write the scenario");
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The whole of a small file; /proc files report no size, so read to the end.
inline std::string ReadSmallFile(const std::wstring& path) {
    std::string out;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
    CloseHandle(file);
    return out;
}

template <typename Visit>
void ForEachEntry(const std::wstring& folder, Visit visit) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.cFileName[0] >= L'0' && found.cFileName[0] <= L'9') visit(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// CPU time of another process, in seconds. Under Wine each Windows process is
// a Linux process, and Linux keeps every thread's run time to the nanosecond
// (/proc/PID/task/TID/schedstat) where Wine's GetThreadTimes counts 10 ms
// ticks and its GetProcessTimes of another process reads zero: a capture's
// few tens of milliseconds need the first. On Windows, GetProcessTimes.
class CpuClock {
public:
    // exeName: the program's file name, which is the Linux process's name.
    CpuClock(DWORD processId, const std::wstring& exeName) : processId_(processId) {
        linuxPid_ = FindLinuxProcess(exeName);
    }
    bool Fine() const { return !linuxPid_.empty(); }

    // How often the process's threads have been switched to (each wake of a
    // sleeping thread is one); 0 outside Wine. Linux keeps the count per
    // thread and drops it when the thread ends, so a thread seen at an
    // earlier call keeps its last count: a thread that came and went between
    // two calls is missed, and the count never falls.
    double Switches() const {
        if (!Fine()) return 0;
        const std::wstring tasks = L"Z:\\proc\\" + linuxPid_ + L"\\task";
        ForEachEntry(tasks, [&](const std::wstring& task) {
            const std::string status = ReadSmallFile(tasks + L"\\" + task + L"\\status");
            double count = 0;
            for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
                const size_t at = status.find(key);
                if (at != std::string::npos)
                    count += std::atof(status.c_str() + at + std::strlen(key));
            }
            if (!status.empty()) switches_[task] = count;
        });
        double total = 0;
        for (const auto& [task, count] : switches_) total += count;
        return total;
    }

    // CPU time of every thread the process has had, ended ones included, in
    // seconds, to Linux's 10 ms tick (/proc/PID/stat); Seconds() outside Wine.
    // Seconds() adds up the threads running now: what a thread that ended
    // took is gone from it, as a page read's thread is.
    double ProcessSeconds() const {
        if (!Fine()) return Seconds();
        const std::string stat = ReadSmallFile(L"Z:\\proc\\" + linuxPid_ + L"\\stat");
        // The name in parentheses may hold spaces; the fields after it don't.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) return 0;
        // After the name: state, then 10 more fields, then utime and stime.
        const char* at = stat.c_str() + close + 1;
        char* end = nullptr;
        double ticks = 0;
        for (int field = 3; field <= 15; ++field) {
            while (*at == ' ') ++at;
            if (field == 3) {
                while (*at && *at != ' ') ++at;
                continue;
            }
            const double value = std::strtod(at, &end);
            if (end == at) return 0;
            if (field >= 14) ticks += value;
            at = end;
        }
        return ticks / 100;  // USER_HZ, 100 on every Linux
    }

    double Seconds() const {
        if (Fine()) {
            double total = 0;
            const std::wstring tasks = L"Z:\\proc\\" + linuxPid_ + L"\\task";
            ForEachEntry(tasks, [&](const std::wstring& task) {
                total += std::atof(ReadSmallFile(tasks + L"\\" + task + L"\\schedstat").c_str()) / 1e9;
            });
            return total;
        }
        double total = 0;
        if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId_)) {
            FILETIME created, exited, kernel, user;
            if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
                total = bench::Seconds(kernel) + bench::Seconds(user);
            }
            CloseHandle(process);
        }
        return total;
    }

private:
    // The one process of this name in this Wine prefix; none outside Wine.
    static std::wstring FindLinuxProcess(const std::wstring& exeName) {
        wchar_t prefix[1024];
        const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
        if (length == 0 || length >= 1024) return {};
        const std::string marker = "WINEPREFIX=" + Utf8(prefix) + std::string(1, '\0');
        // The kernel keeps the first 15 bytes of a process's name.
        const std::string name = Utf8(exeName).substr(0, 15) + "\n";

        std::wstring match;
        int matches = 0;
        ForEachEntry(L"Z:\\proc", [&](const std::wstring& pid) {
            const std::wstring folder = L"Z:\\proc\\" + pid;
            if (ReadSmallFile(folder + L"\\comm") != name) return;
            if (ReadSmallFile(folder + L"\\environ").find(marker) == std::string::npos) return;
            match = pid;
            ++matches;
        });
        return matches == 1 ? match : std::wstring();
    }

    DWORD processId_;
    std::wstring linuxPid_;
    mutable std::map<std::wstring, double> switches_;  // each thread's count when last seen
};

// CPU time of the calling thread, in seconds, as finely as the system keeps it.
inline double ThisThreadCpuSeconds() {
    const std::string fine = ReadSmallFile(L"Z:\\proc\\thread-self\\schedstat");
    if (!fine.empty()) return std::atof(fine.c_str()) / 1e9;
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

// The most memory the process has had in its working set, in bytes.
inline double PeakWorkingSet(DWORD processId) {
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return 0;
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    const BOOL ok = GetProcessMemoryInfo(process, &counters, sizeof(counters));
    CloseHandle(process);
    return ok ? static_cast<double>(counters.PeakWorkingSetSize) : 0;
}

}  // namespace bench
