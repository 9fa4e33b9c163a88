// A file mapped into memory, as a viewer that maps what it shows holds it.
// The mapping outlives the file's handle: the file then opens for writing,
// even exclusively, yet a rename over it is refused.
#pragma once
#include <windows.h>

#include <string>

class MappedFile {
public:
    explicit MappedFile(const std::string& path) : mapping(NULL), view(NULL)
    {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  NULL, OPEN_EXISTING, 0, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return;
        mapping = CreateFileMappingA(file, NULL, PAGE_READONLY, 0, 0, NULL);
        CloseHandle(file);
        if (mapping != NULL)
            view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    }
    ~MappedFile()
    {
        if (view != NULL)
            UnmapViewOfFile(view);
        if (mapping != NULL)
            CloseHandle(mapping);
    }
    bool mapped() const { return view != NULL; }

private:
    MappedFile(const MappedFile&);
    MappedFile& operator=(const MappedFile&);
    HANDLE mapping;
    const void* view;
};
