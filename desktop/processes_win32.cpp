// Which program a window belongs to: its process and that process's image
// file, read without sending anything to the process or waiting on it.
#include <windows.h>

#include <tlhelp32.h>

#include "desktop/desktop.h"

namespace desktop {

std::uint32_t ProcessOf(Window window) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId)) return 0;
    return processId;
}

std::wstring ProcessImage(std::uint32_t processId) {
    // Windows Vista and later. The limited right is granted even into a
    // program running as administrator; on Windows XP, which has neither,
    // no process is told apart by its image.
    using QueryImageFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
    static const auto queryImage = reinterpret_cast<QueryImageFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
    if (!queryImage || processId == 0) return {};
    // The limited right and nothing more: Windows grants it into an elevated
    // or protected process even to a 青禾 that is not elevated, and refuses
    // any wider one (PROCESS_QUERY_INFORMATION, PROCESS_VM_READ) there, which
    // would leave a QQ run as administrator unseen. No test holds this: Wine
    // grants every right to every process, and the unit fake stands in for
    // this read.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    // Room for any install folder a person picks; a longer path reads as none.
    wchar_t path[1024];
    DWORD length = ARRAYSIZE(path);
    const BOOL read = queryImage(process, 0, path, &length);
    CloseHandle(process);
    return read ? std::wstring(path, length) : std::wstring();
}

std::vector<RunningProcess> RunningProcesses() {
    // One copy of the list, read from it in this process: under Wine one
    // call to its server, however many processes run.
    std::vector<RunningProcess> processes;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return processes;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        processes.push_back({entry.th32ProcessID, entry.szExeFile});
    }
    CloseHandle(snapshot);
    return processes;
}

}  // namespace desktop
