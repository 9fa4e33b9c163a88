// The program's own terminate handler. libstdc++'s default one writes the
// exception's demangled type name to stderr, which a windowed program has not
// got, and brings the whole demangler into Pindle.exe for it; this one ends
// the program as that one does after its message, with abort().
#include <cstdlib>
#include <exception>

void __gnu_cxx::__verbose_terminate_handler()
{
    std::abort();
}
