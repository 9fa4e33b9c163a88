// The program's own definitions of the helpers that libstdc++'s strings and
// vectors call to throw. libstdc++'s own ones sit in one object with every
// std:: exception class, their copy-on-write message strings and a formatter,
// all of which came into Pindle.exe with them (about 52 KiB).
//
// Allocation failures keep their exceptions: the drop batch catches
// std::bad_alloc (std::bad_array_new_length is one). The other three guard a
// misuse the program does not make (a string from a null pointer, a length
// past max_size, a position past the end); thrown, nothing would catch them
// and the program would end in the terminate handler's abort(), which they
// call at once. Code that reaches a helper not defined here pulls libstdc++'s
// object back in, and the link fails on the doubled definitions.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }

void __throw_logic_error(const char*) { abort(); }
void __throw_length_error(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }

}  // namespace std
