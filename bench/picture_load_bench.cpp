// What a picture load costs: loadPicture (one open, the index, a seek and a byte at a time
// through the buffered stream) against reading the same entry's bytes with one fread, and the
// decoding alone from memory. Prints the ratio at the end. And what the start-up check of the
// whole archive costs (every picture decoded once, as the game does before anything else),
// against the 10 ms it may take and against one picture load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gfx/picture.h"
#include "gfx/picture_codec.h"
#include "platform/headless/headless.h"

namespace fs = std::filesystem;

namespace {

ArchiveListing listing;
std::vector<size_t> entryBytes;  // colours, header and stream of each entry
std::string archiveSource;

// The built archive when there is one, otherwise pictures made here with runs and singles.
bool prepareArchive() {
    fs::path folder = fs::temp_directory_path() / "hoofstorm-picture-bench";
    fs::create_directories(folder);
    fs::current_path(folder);
    std::string error;
    if (fs::exists(HOOFSTORM_IMAGES_DAT)) {
        fs::copy_file(HOOFSTORM_IMAGES_DAT, "images.dat", fs::copy_options::overwrite_existing);
        archiveSource = HOOFSTORM_IMAGES_DAT;
    } else {
        std::vector<ArchiveEntry> entries(21);
        for (int n = 0; n < 21; ++n) {
            ArchiveEntry& entry = entries[static_cast<size_t>(n)];
            for (int i = 0; i < kColourTableBytes; ++i)
                entry.colours[i] = static_cast<uint8_t>(i * 3 + n);
            makePictureHeader(entry.header);
            for (size_t i = 0; i < kEntryPixelCount; ++i) {
                size_t x = i % 320, y = i / 320;
                entry.pixels[i] = static_cast<uint8_t>((x / (n % 5 + 1) + y / 4) * 5 + (x * y) % 3);
            }
        }
        if (!writeArchive("images.dat", entries.data(), 21, &error)) return false;
        archiveSource = "21 generated pictures (images.dat not built)";
    }
    if (!readArchive("images.dat", &listing, &error)) {
        std::fprintf(stderr, "images.dat: %s\n", error.c_str());
        return false;
    }
    for (size_t s : listing.streamBytes)
        entryBytes.push_back(kColourTableBytes + kPictureHeaderBytes + s);
    return true;
}

void BM_LoadPicture(benchmark::State& state) {
    Picture target{};
    if (createPictureBuffer(&target) == 0) {
        state.SkipWithError("no memory");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadPicture(&target, static_cast<int16_t>(n), 0));
        n = (n + 1) % listing.count;
    }
    freePictureBuffer(&target);
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMicrosecond);

void BM_ReadEntryWithOneFread(benchmark::State& state) {
    std::vector<uint8_t> bytes(200000);
    int n = 0;
    for (auto _ : state) {
        FILE* file = std::fopen("images.dat", "rb");
        std::fseek(file, listing.positions[n], SEEK_SET);
        benchmark::DoNotOptimize(
            std::fread(bytes.data(), 1, entryBytes[static_cast<size_t>(n)], file));
        std::fclose(file);
        n = (n + 1) % listing.count;
    }
}
BENCHMARK(BM_ReadEntryWithOneFread)->Unit(benchmark::kMicrosecond);

void BM_DecodeFromMemory(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> streams;
    for (const ArchiveEntry& entry : listing.entries)
        streams.push_back(encodePixelStream(entry.pixels, kEntryPixelCount));
    std::vector<uint8_t> pixels(kEntryPixelCount);
    size_t n = 0;
    for (auto _ : state) {
        size_t consumed = 0;
        benchmark::DoNotOptimize(decodePixelStream(streams[n].data(), streams[n].size(),
                                                   pixels.data(), kEntryPixelCount, &consumed));
        n = (n + 1) % streams.size();
    }
}
BENCHMARK(BM_DecodeFromMemory)->Unit(benchmark::kMicrosecond);

// The check as the game makes it at start: open images.dat, read it whole, walk every stream.
void BM_ArchiveCheckAtStart(benchmark::State& state) {
    for (auto _ : state) {
        std::string problem;
        if (!pictureArchiveReady(problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
}
BENCHMARK(BM_ArchiveCheckAtStart)->Unit(benchmark::kMicrosecond);

// The walk alone, on the archive already in memory.
void BM_ArchiveCheckFromMemory(benchmark::State& state) {
    std::FILE* file = std::fopen("images.dat", "rb");
    std::vector<uint8_t> bytes(4 << 20);
    size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(archiveDamage(bytes.data(), static_cast<long>(size)));
}
BENCHMARK(BM_ArchiveCheckFromMemory)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanos[run.benchmark_name()] = run.GetAdjustedRealTime() * 1000.0;  // us -> ns
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    headlessReset();  // the machine at power-on: the far heap the pixel block comes from
    if (!prepareArchive()) return 1;
    size_t total = 0;
    for (size_t b : entryBytes) total += b;
    std::printf("archive: %s, %d entries, %zu bytes an entry on average\n", archiveSource.c_str(),
                listing.count, total / entryBytes.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double load = reporter.nanos["BM_LoadPicture"];
    double fread = reporter.nanos["BM_ReadEntryWithOneFread"];
    if (load > 0 && fread > 0)
        std::printf("loadPicture takes %.1f times as long as one fread of the same entry\n",
                    load / fread);
    double check = reporter.nanos["BM_ArchiveCheckAtStart"];
    if (check > 0 && load > 0)
        std::printf("the start-up check of the whole archive takes %.2f ms (at most 10 ms), "
                    "%.1f picture loads\n", check / 1e6, check / load);
    benchmark::Shutdown();
    return 0;
}
