// The header probe over real files, against two floor loops with no probe
// logic: open, fstat, one pread of the same first block, close; and the very
// same open, fstat, pread and close calls the probe made (the first block,
// then any block past it). All three run over every file in LIST, and again
// over each format's files alone (named by extension: PindleProbe/avif).
//   probe_bench LIST [benchmark flags]   time all three over the files in LIST
//   probe_bench LIST --dump              print "path width height bytes reads" per file
//   probe_bench LIST --plan              print each file's reads, for the Win32 floor
#include "tag/ImageProbe.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Read {
    uint64_t offset;
    size_t count;
};

struct FileReads {
    std::string path;
    ImageName name;           // an .svg is read by the SVG rules, as the program does
    std::vector<Read> reads;  // what the probe asked for, in order
};

typedef std::vector<FileReads> Files;
Files files;
std::map<std::string, Files> filesByFormat;  // by extension

ImageName NameOf(const std::string& path)
{
    std::wstring wide(path.begin(), path.end());  // the corpus's names are ASCII
    return ImageNameOf(wide.c_str());
}

std::string FormatOf(const std::string& path)
{
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? "none" : path.substr(dot + 1);
}

struct PreadFile {
    int descriptor;
    uint64_t bytesDelivered;
    std::vector<Read>* log;
};

size_t ReadWithPread(void* context, uint64_t offset, unsigned char* buffer, size_t count)
{
    PreadFile& file = *static_cast<PreadFile*>(context);
    if (file.log)
        file.log->push_back({offset, count});
    ssize_t delivered = pread(file.descriptor, buffer, count, off_t(offset));
    if (delivered < 0)
        return 0;
    file.bytesDelivered += uint64_t(delivered);
    return size_t(delivered);
}

// Opens, sizes, probes and closes one file, as the program does per file.
ImageSize ProbeFile(const FileReads& file, uint64_t& bytesDelivered, std::vector<Read>* log)
{
    ImageSize size = {-1, -1};
    int descriptor = open(file.path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return size;
    struct stat status;
    if (fstat(descriptor, &status) == 0) {
        PreadFile opened = {descriptor, 0, log};
        ByteSource source = {&opened, ReadWithPread};
        size = ProbeImageSize(source, uint64_t(status.st_size), file.name);
        bytesDelivered += opened.bytesDelivered;
    }
    close(descriptor);
    return size;
}

void PindleProbe(benchmark::State& state, const Files* over)
{
    const Files& files = *over;
    uint64_t bytes = 0;
    size_t index = 0;
    for (auto _ : state) {
        ImageSize size = ProbeFile(files[index], bytes, nullptr);
        benchmark::DoNotOptimize(size);
        if (++index == files.size())
            index = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_file"] = double(bytes) / double(state.iterations());
}

// The probe's reads are blocks of at most this many bytes.
unsigned char floorBuffer[HeaderBlock::capacity];

// The same system calls with the same offsets and counts, nothing else; with
// onlyFirst, the first read alone.
void Floor(benchmark::State& state, const Files& files, bool onlyFirst)
{
    uint64_t bytes = 0;
    size_t index = 0;
    unsigned char* buffer = floorBuffer;
    for (auto _ : state) {
        const FileReads& file = files[index];
        int descriptor = open(file.path.c_str(), O_RDONLY);
        struct stat status;
        fstat(descriptor, &status);
        size_t reads = onlyFirst && !file.reads.empty() ? 1 : file.reads.size();
        for (size_t r = 0; r < reads; ++r) {
            const Read& read = file.reads[r];
            ssize_t delivered = pread(descriptor, buffer, read.count, off_t(read.offset));
            if (delivered > 0)
                bytes += uint64_t(delivered);
        }
        close(descriptor);
        benchmark::DoNotOptimize(buffer);
        if (++index == files.size())
            index = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_file"] = double(bytes) / double(state.iterations());
}

void FloorSameCalls(benchmark::State& state, const Files* over) { Floor(state, *over, false); }
void FloorOneBlock(benchmark::State& state, const Files* over) { Floor(state, *over, true); }

void RegisterAll(const std::string& suffix, const Files* over)
{
    benchmark::RegisterBenchmark(("PindleProbe" + suffix).c_str(), PindleProbe, over);
    benchmark::RegisterBenchmark(("FloorSameCalls" + suffix).c_str(), FloorSameCalls, over);
    benchmark::RegisterBenchmark(("FloorOneBlock" + suffix).c_str(), FloorOneBlock, over);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: probe_bench LIST [--dump|--plan|benchmark flags]\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    for (std::string path; std::getline(list, path);)
        if (!path.empty())
            files.push_back({path, NameOf(path), {}});
    if (files.empty()) {
        std::fprintf(stderr, "probe_bench: no files in %s\n", argv[1]);
        return 2;
    }
    // One pass records each file's reads for the floor (and warms the cache).
    std::vector<ImageSize> sizes;
    std::vector<uint64_t> delivered;
    for (FileReads& file : files) {
        uint64_t bytes = 0;
        sizes.push_back(ProbeFile(file, bytes, &file.reads));
        delivered.push_back(bytes);
    }
    std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "--dump") {
        for (size_t i = 0; i < files.size(); ++i)
            std::printf("%s\t%d\t%d\t%llu\t%zu\n", files[i].path.c_str(), sizes[i].width, sizes[i].height,
                        (unsigned long long)delivered[i], files[i].reads.size());
        return 0;
    }
    if (mode == "--plan") {
        for (const FileReads& file : files) {
            std::printf("%s\n%zu", file.path.c_str(), file.reads.size());
            for (const Read& read : file.reads)
                std::printf(" %llu %zu", (unsigned long long)read.offset, read.count);
            std::printf("\n");
        }
        return 0;
    }
    argv[1] = argv[0];
    int benchmarkArgc = argc - 1;
    for (const FileReads& file : files)
        filesByFormat[FormatOf(file.path)].push_back(file);
    RegisterAll("", &files);
    for (const auto& format : filesByFormat)
        RegisterAll("/" + format.first, &format.second);
    benchmark::Initialize(&benchmarkArgc, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
