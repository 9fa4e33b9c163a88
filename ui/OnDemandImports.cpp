// SHELL32 and COMCTL32 serve only the windows, so they are loaded on first
// use and the command-line road starts with KERNEL32, USER32 and msvcrt alone.
// The compiler calls a DLL function through its import pointer __imp__Name@N;
// this file defines those pointers itself, each first aimed at a resolver that
// loads the DLL, finds the function, aims the pointer at it and makes the call.
// Call sites stay plain Win32 calls, and no import library is linked for them.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shellscalingapi.h>

namespace {

const char shell32[] = "SHELL32.dll";
const char comctl32[] = "COMCTL32.dll";

struct Import {
    const char* library;
    const char* function;
};

template <typename Pointer>
struct OnDemand;

template <typename Result, typename... Arguments>
struct OnDemand<Result(WINAPI*)(Arguments...)> {
    using Pointer = Result(WINAPI*)(Arguments...);

    template <Pointer* slot, const Import& import>
    static Result WINAPI Resolve(Arguments... arguments)
    {
        // LoadLibraryA goes through the process's activation context, so the
        // manifest still picks Common Controls 6 for the windows.
        HMODULE module = LoadLibraryA(import.library);
        FARPROC found = module != NULL ? GetProcAddress(module, import.function) : NULL;
        *slot = found != NULL ? reinterpret_cast<Pointer>(reinterpret_cast<void*>(found)) : Missing;
        return (*slot)(arguments...);
    }

    // A system without the function: the call does nothing and answers 0.
    static Result WINAPI Missing(Arguments...) { return Result(); }
};

}  // namespace

// N is the bytes of arguments, as in the stdcall name. A wrong N leaves the
// call sites' pointer undefined (a link error) or to an import library, which
// puts the DLL back in the start-up import table that tests/check-imports reads.
#define PINDLE_ON_DEMAND(library, function, argumentBytes)                                         \
    namespace {                                                                                    \
    constexpr Import function##Import = {library, #function};                                      \
    }                                                                                              \
    extern decltype(&function) function##Slot asm("__imp__" #function "@" #argumentBytes);         \
    decltype(&function) function##Slot =                                                           \
        OnDemand<decltype(&function)>::Resolve<&function##Slot, function##Import>;

PINDLE_ON_DEMAND(shell32, DragFinish, 4)
PINDLE_ON_DEMAND(comctl32, InitCommonControls, 0)

// The display's scale: Windows 10's and 8.1's calls, missing before.
namespace {
const char user32[] = "USER32.dll";
const char shcore[] = "SHCORE.dll";
}  // namespace
PINDLE_ON_DEMAND(user32, GetDpiForWindow, 4)
PINDLE_ON_DEMAND(user32, AdjustWindowRectExForDpi, 20)
PINDLE_ON_DEMAND(shcore, GetDpiForMonitor, 16)
