// The size row's second baseline: the smallest program that uses the language
// features Pindle.exe uses (exceptions thrown and caught, std::string,
// std::unique_ptr), built with its options, static runtime and terminate
// handler, so the difference is Pindle's own code and data.
#include <windows.h>

#include <memory>
#include <new>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    try {
        std::string text(commandLine);
        std::unique_ptr<char[]> copy(new char[text.size() + 1]);
        if (text.empty())
            throw "empty";
        text += "\r\n";
        return int(text.size());
    } catch (const char*) {
        return 1;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
