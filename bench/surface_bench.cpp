// The whole-surface moves every frame makes (flipToScreen, farCopy, farFill of 64,000 bytes)
// against the host's own memcpy and memset on the same buffers. The ratios at the end should
// stay within 1.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"

namespace {

std::vector<uint8_t> source(kScreenBytes);
std::vector<uint8_t> target(kScreenBytes);

void BM_FlipToScreen(benchmark::State& state) {
    for (auto _ : state) {
        flipToScreen();
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

void BM_MemcpyBackToScreen(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(screen, backBuffer, kScreenBytes);
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

void BM_FarCopy(benchmark::State& state) {
    for (auto _ : state) {
        farCopy(target.data(), source.data(), kScreenBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

void BM_Memcpy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kScreenBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

void BM_FarFill(benchmark::State& state) {
    uint8_t value = 0;
    for (auto _ : state) {
        farFill(target.data(), ++value, kScreenBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

void BM_Memset(benchmark::State& state) {
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(target.data(), ++value, kScreenBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}

BENCHMARK(BM_FlipToScreen);
BENCHMARK(BM_MemcpyBackToScreen);
BENCHMARK(BM_FarCopy);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_FarFill);
BENCHMARK(BM_Memset);

// Remembers each benchmark's time a run (the median when repeated), so the ratios can be
// printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            double ns = run.GetAdjustedRealTime() *
                        benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                nanos[run.run_name.function_name] = ns;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nanos[run.run_name.function_name] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanos;
};

}  // namespace

int main(int argc, char** argv) {
    headlessReset();
    platformSetVideoMode(kVideoModeGraphics);
    if (createBackBuffer() != 0) return 1;
    for (int i = 0; i < kScreenBytes; ++i) {
        backBuffer[i] = static_cast<uint8_t>(i * 7);
        source[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 13);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const char* const pairs[][2] = {{"BM_FlipToScreen", "BM_MemcpyBackToScreen"},
                                    {"BM_FarCopy", "BM_Memcpy"},
                                    {"BM_FarFill", "BM_Memset"}};
    std::printf("\nratio to the host's own copy or fill (target at most 1.5):\n");
    for (const auto& pair : pairs) {
        auto ours = reporter.nanos.find(pair[0]);
        auto host = reporter.nanos.find(pair[1]);
        if (ours == reporter.nanos.end() || host == reporter.nanos.end() || host->second <= 0)
            continue;
        std::printf("  %-16s / %-22s %.2f\n", pair[0] + 3, pair[1] + 3,
                    ours->second / host->second);
    }
    freeBackBuffer();
    benchmark::Shutdown();
    return 0;
}
