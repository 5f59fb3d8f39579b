// Saving and opening a scheme file of the largest chart: 1000 × 1000 stitches of 100 threads,
// mapped with error diffusion from the corpus meadow photo, so that neighbouring stitches differ
// as they do in a real scheme. The counter "file_MB" is the size of the file.
#include "largest_scheme.h"

#include "scheme/dmc_inc.h"
#include "scheme/scheme_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora {
namespace {

void BM_SaveSchemeFile(benchmark::State& state)
{
    const SchemeDocument& scheme = LargestScheme();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = SchemeFileText(scheme);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SaveSchemeFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OpenSchemeFile(benchmark::State& state)
{
    const std::string text = SchemeFileText(LargestScheme());
    for (auto _ : state) {
        SchemeDocument scheme = ParseSchemeFile(text);
        benchmark::DoNotOptimize(scheme.picture.pixels().data());
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenSchemeFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A band of 1000 × 10 stitches of the meadow photo with the most lines a scheme holds, each of one
// or two stitches across and down in one of the legend's threads: the file is nearly all lines.
std::string BandWithMostLinesText()
{
    const Bitmap photo =
        LoadPicture(std::filesystem::path(VELMORA_CORPUS_DIR) / "photos" / "large-greenmeadow-1280x1024.jpg");
    SchemeChoices choices{1000, 10, kMaxColors, {}, false};
    SchemeDocument scheme = SchemeEngine().BuildScheme(photo, MakeSchemeRequest(photo, std::move(choices)));
    std::vector<int> threads;
    for (int row = 1; row < scheme.legend.rows(); ++row)
        if (const int dmc = FindDmc(scheme.legend.text(LegendColumn::Name, row)); dmc >= 0)
            threads.push_back(dmc);
    std::uint32_t state = 12345;
    const auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    while (scheme.backstitches.size() < kMaxBackstitches) {
        const int x1 = next(1001), y1 = next(11);
        const int x2 = std::clamp(x1 + next(5) - 2, 0, 1000), y2 = std::clamp(y1 + next(5) - 2, 0, 10);
        if (x1 != x2 || y1 != y2)
            scheme.backstitches.push_back({threads[static_cast<std::size_t>(next(static_cast<int>(threads.size())))], x1, y1, x2, y2});
    }
    return SchemeFileText(scheme);
}

void BM_OpenSchemeFileWith20000Lines(benchmark::State& state)
{
    const std::string text = BandWithMostLinesText();
    for (auto _ : state) {
        SchemeDocument scheme = ParseSchemeFile(text);
        benchmark::DoNotOptimize(scheme.backstitches.data());
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenSchemeFileWith20000Lines)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
} // namespace velmora
