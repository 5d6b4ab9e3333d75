// The few C++ runtime entry points 青禾 needs, without the library's
// exception machinery. The program never throws: the standard containers
// report misuse and exhausted memory through these functions, and in a
// static build the library's own versions pull in exceptions, unwinding and
// a name demangler, several times the size of the program itself. Here both
// end the process at once, as an uncaught exception would.
#include <windows.h>

#include <cstddef>
#include <new>

namespace {

[[noreturn]] void Fail() {
    // Not abort(): that would print to a console and run the CRT's handlers.
    TerminateProcess(GetCurrentProcess(), 3);
    __builtin_unreachable();
}

void* Allocate(std::size_t size) {
    if (void* memory = HeapAlloc(GetProcessHeap(), 0, size ? size : 1)) return memory;
    Fail();
}

void Release(void* memory) {
    if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
}
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }

namespace std {

[[noreturn]] void __throw_bad_alloc() { Fail(); }
[[noreturn]] void __throw_bad_array_new_length() { Fail(); }
[[noreturn]] void __throw_length_error(const char*) { Fail(); }
[[noreturn]] void __throw_logic_error(const char*) { Fail(); }
[[noreturn]] void __throw_out_of_range(const char*) { Fail(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { Fail(); }
[[noreturn]] void __throw_invalid_argument(const char*) { Fail(); }

}  // namespace std
