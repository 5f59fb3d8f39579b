// Printing the chart of a 1000 x 1000 scheme: the layout on its own, against a canvas that draws
// nothing, and the whole job (counting and printing pass) into a PDF file through Qt, a page at a
// time as the programs print and, for comparison, cell by cell; and charts with the most lines of
// backstitch a scheme holds.
#include "picture/picture_loader.h"
#include "scheme/scheme_builder.h"
#include "scheme/symbol_spread.h"
#include "view/paint/qt_print_canvas.h"
#include "view/chart_look.h"
#include "view/print_layout.h"
#include "view/scheme_grids.h"
#include "tests/view/cell_by_cell_sink.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace velmora;
namespace fs = std::filesystem;

// The scheme of the benchmark picture at `width` × `height` stitches in 30 colours.
SchemeDocument BenchScheme(int width, int height)
{
    SchemeRequest request;
    request.width = width;
    request.height = height;
    request.colorCount = 30;
    request.symbols = DefaultSymbolTexts(request.colorCount);
    SchemeEngine engine;
    return engine.BuildScheme(LoadPicture(fs::path(VELMORA_BENCH_DATA_DIR) / "bench-1000.jpg"), request);
}

// A scheme's chart, as the window shows it.
GridModel ChartOf(const SchemeDocument& document)
{
    GridModel model;
    DesignChartGrid(model);
    model.setCellTable(document.chart);
    return model;
}

const SchemeDocument& BigDocument()
{
    static const SchemeDocument document = BenchScheme(1000, 1000);
    return document;
}

const GridModel& BigChart()
{
    static const GridModel chart = ChartOf(BigDocument());
    return chart;
}

PrintJobSetup A4Landscape()
{
    PrintJobSetup setup;
    setup.pageWidth = 2870;
    setup.pageHeight = 2000;
    setup.clock = [] { return PrintDateTime{2026, 12, 10, 12, 0, 0}; };
    return setup;
}

// Measures like a printer would, roughly, and draws nothing: what is left is the layout's own work.
class NullCanvas : public PrintCanvas {
public:
    int LineHeight(const PaperFont& font) override { return font.height + font.height / 5; }
    int TextWidth(const PaperFont& font, std::string_view text) override
    {
        return static_cast<int>(text.size()) * font.height / 2;
    }
    void FillRect(const PaperRect&, ColorValue) override { ++operations; }
    void Line(int, int, int, int, const GridPen&, PenStyle) override { ++operations; }
    void Stroke(int, int, int, int, int, ColorValue, const PaperRect&) override { ++operations; }
    void Text(int, int, std::string_view, const PaperFont&, const PaperRect*) override { ++operations; }
    void TextRun(const PaperFont&, std::span<const PlacedText>) override { ++operations; }
    void NewPage() override {}

    long long operations = 0;
};

// `count` short lines of backstitch strewn over a chart of `width` × `height` stitches, each of one
// to three stitches across and down, in a few colours, the same every run.
std::vector<GridOverLine> StrewnLines(int width, int height, int count)
{
    std::vector<GridOverLine> lines;
    std::uint32_t state = 12345;
    const auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    };
    const ColorValue colors[] = {0x000000, 0x2030C0, 0x10A040, 0xFFFFFF};
    while (static_cast<int>(lines.size()) < count) {
        const int x1 = next(width + 1), y1 = next(height + 1);
        const int x2 = std::clamp(x1 + next(7) - 3, 0, width), y2 = std::clamp(y1 + next(7) - 3, 0, height);
        if (x1 != x2 || y1 != y2)
            lines.push_back({x1, y1, x2, y2, colors[lines.size() % 4], clBlack});
    }
    return lines;
}

void LayOutChart(benchmark::State& state, const GridModel& chart, bool cellByCell)
{
    PrintJobSetup setup = A4Landscape();
    if (cellByCell)
        PrintCellByCell(setup);
    int pages = 0;
    long long operations = 0;
    for (auto _ : state) {
        NullCanvas canvas;
        pages = PrintGridPages(chart, canvas, setup);
        operations = canvas.operations;
    }
    state.counters["pages"] = pages;
    state.counters["drawing calls"] = static_cast<double>(operations);
}

void BM_LayOutChart1000(benchmark::State& state) { LayOutChart(state, BigChart(), false); }
BENCHMARK(BM_LayOutChart1000)->Unit(benchmark::kMillisecond);

// With 20 000 lines of backstitch over its 320 pages: each page is handed only the lines that
// cross it, so the lines cost about as much as their strokes, not 20 000 tests on every page.
void BM_LayOutChart1000With20000Lines(benchmark::State& state)
{
    static const GridModel chart = [] {
        GridModel model = BigChart();
        model.OverLines = StrewnLines(1000, 1000, kMaxBackstitches);
        return model;
    }();
    LayOutChart(state, chart, false);
}
BENCHMARK(BM_LayOutChart1000With20000Lines)->Unit(benchmark::kMillisecond);

void BM_LayOutChart1000CellByCell(benchmark::State& state) { LayOutChart(state, BigChart(), true); }
BENCHMARK(BM_LayOutChart1000CellByCell)->Unit(benchmark::kMillisecond);

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void PrintToPdf(benchmark::State& state, const GridModel& grid, bool cellByCell)
{
    const fs::path folder = fs::temp_directory_path() / ("velmora-print-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path pdf = folder / "print.pdf";
    PrintJobSetup setup = SystemPrintSetup();
    setup.clock = A4Landscape().clock;
    if (cellByCell)
        PrintCellByCell(setup);
    int pages = 0;
    for (auto _ : state)
        pages = PrintGridToPdf(grid, pdf.string(), setup);
    state.counters["pages"] = pages;
    state.counters["MB"] = static_cast<double>(fs::file_size(pdf)) / 1e6;
    state.counters["peak MB"] = PeakMegabytes();
    fs::remove_all(folder);
}

// The chart as velmora-cli writes chart.pdf; goals: under a second of CPU for both PDFs, a file
// under 3 MB and a process under 100 MB.
void BM_PrintChart1000ToPdf(benchmark::State& state) { PrintToPdf(state, BigChart(), false); }
BENCHMARK(BM_PrintChart1000ToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the ten-stitch lines and the coloured cells: the fills of many colours make it
// about half as long again; goal, velmora-cli with every look option within 1.5 times its time
// without them.
void BM_PrintChart1000WithLookToPdf(benchmark::State& state)
{
    static const GridModel chart = [] {
        GridModel model = BigChart();
        ApplyChartLook(model, {true, true, false, kDefaultFabricCount}, BigDocument().legend);
        return model;
    }();
    PrintToPdf(state, chart, false);
}
BENCHMARK(BM_PrintChart1000WithLookToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// A band 1000 stitches wide and 10 high with 20 000 lines, the whole job into a PDF file: 16 pages,
// nearly all of the time in the strokes of the lines.
void BM_PrintChart1000x10With20000LinesToPdf(benchmark::State& state)
{
    static const GridModel chart = [] {
        GridModel model = ChartOf(BenchScheme(1000, 10));
        model.OverLines = StrewnLines(1000, 10, kMaxBackstitches);
        return model;
    }();
    PrintToPdf(state, chart, false);
}
BENCHMARK(BM_PrintChart1000x10With20000LinesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintLegend30ToPdf(benchmark::State& state)
{
    static const GridModel legend = [] {
        GridModel model;
        DesignLegendGrid(model, nullptr);
        model.setCellTable(BigDocument().legend);
        return model;
    }();
    PrintToPdf(state, legend, false);
}
BENCHMARK(BM_PrintLegend30ToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every cell drawn on its own: several seconds and some 26 MB.
void BM_PrintChart1000ToPdfCellByCell(benchmark::State& state) { PrintToPdf(state, BigChart(), true); }
BENCHMARK(BM_PrintChart1000ToPdfCellByCell)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
