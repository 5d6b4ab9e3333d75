#include "main_window/process_lookup.h"

#include "main_window/ascii_case.h"

namespace process_lookup {
namespace {

// Whether a path names that file: its name after the last folder separator.
bool ImageIs(std::wstring_view path, std::wstring_view lowerFileName) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) path.remove_prefix(separator + 1);
    return ascii_case::Equal(path, lowerFileName);
}

bool Holds(const std::vector<std::uint32_t>& processes, std::uint32_t process) {
    for (const std::uint32_t known : processes) {
        if (known == process) return true;
    }
    return false;
}

}  // namespace

bool RunsImage(desktop::Window window, std::wstring_view lowerFileName, Answers& answers) {
    if (!answers.listed && answers.asked < kWindowsAskedBeforeTheList) {
        ++answers.asked;
        const std::uint32_t process = desktop::ProcessOf(window);
        if (process == 0 || Holds(answers.others, process)) return false;
        if (Holds(answers.of, process)) return true;
        const bool runs = ImageIs(desktop::ProcessImage(process), lowerFileName);
        (runs ? answers.of : answers.others).push_back(std::uint32_t{process});
        return runs;
    }
    if (!answers.listed) {
        answers.of.clear();
        answers.listed = true;
        for (const desktop::RunningProcess& running : desktop::RunningProcesses()) {
            if (ImageIs(running.image, lowerFileName)) answers.of.push_back(running.id);
        }
    }
    if (answers.of.empty()) return false;
    const std::uint32_t process = desktop::ProcessOf(window);
    return process != 0 && Holds(answers.of, process);
}

}  // namespace process_lookup
