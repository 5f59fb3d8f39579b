/*
 * Replaces one thread of a scheme by another and undoes that change. SchemeThreads reads the
 * legend rows into entries ordered by their number column. ReplaceThread checks the request, picks
 * the symbol the stitches will carry, finds the chart cells bearing the old symbol and the
 * backstitches of the old thread, rewrites legend, chart, picture and backstitches, and returns
 * what it found in a ThreadEdit. UndoThreadEdit uses that record, cell indices included, to put
 * each part back, so the chart must keep its width between the two calls.
 */
#include "thread_edit.h"

#include "chart_frame.h"
#include "cp1251.h"
#include "legend_columns.h"
#include "request_limits.h"
#include "symbol_spread.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace velmora {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Catalogue name of a thread by index; callers check the range first.
std::string Name(int dmc) { return DMCTable[At(dmc)].Name; }

// Parses the whole text as an int: "12" gives 12, while "", "12a" or an overflowing number give
// fallback.
int Number(const std::string& text, int fallback)
{
    int value = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Where in `threads` the catalogue thread `dmc` is, or −1.
int Find(const std::vector<LegendEntry>& threads, int dmc)
{
    const auto it = std::find_if(threads.begin(), threads.end(), [dmc](const LegendEntry& t) { return t.dmc == dmc; });
    return it == threads.end() ? -1 : static_cast<int>(it - threads.begin());
}

} // namespace

std::string FreeSymbol(const SchemeDocument& document, std::span<const LegendEntry> threads, int to)
{
    const auto free = [&](const std::string& symbol) {
        return !symbol.empty() &&
               std::none_of(threads.begin(), threads.end(), [&](const LegendEntry& t) { return t.symbol == symbol; });
    };
    // Tried in order: the request's own symbols, the default symbol texts, then single characters
    // from kFirstSymbolCode on; an empty text never counts as free.
    for (const std::string& symbol : document.request.symbols) {
        if (free(symbol))
            return symbol;
    }
    for (const std::string& symbol : DefaultSymbolTexts(kMaxColors)) {
        if (free(symbol))
            return symbol;
    }
    for (int code = kFirstSymbolCode; code < kFirstSymbolCode + kSymbolCandidateCount; ++code) {
        const std::string symbol(1, static_cast<char>(code));
        if (free(symbol))
            return symbol;
    }
    throw ThreadEditError("no symbol of the scheme's list is free for thread " + Name(to),
                          "в списке символов схемы нет свободного символа для нитки " + Name(to));
}

// Orders entries light to dark by their catalogue threads; LightToDarkOrder yields positions into
// threads.
CellTable SortedLegend(std::span<const LegendEntry> threads)
{
    std::vector<int> dmcs;
    for (const LegendEntry& thread : threads)
        dmcs.push_back(thread.dmc);
    std::vector<LegendEntry> lightToDark;
    for (const int place : LightToDarkOrder(dmcs))
        lightToDark.push_back(threads[At(place)]);
    return LegendTable(lightToDark);
}

std::vector<LegendEntry> SchemeThreads(const SchemeDocument& document)
{
    const CellTable& legend = document.legend;
    std::vector<std::pair<int, LegendEntry>> numbered;
    // Row 0 is skipped, and rows with an empty name are ignored.
    for (int row = 1; row < legend.rows(); ++row) {
        const std::string name = legend.text(LegendColumn::Name, row);
        if (name.empty())
            continue;
        const int dmc = FindDmc(name);
        if (dmc < 0) {
            // The legend holds CP1251 text, converted to UTF-8 for the message.
            const std::string shown = Cp1251ToUtf8(name);
            throw ThreadEditError("the legend names thread " + shown + ", which is not in the catalogue",
                                  "в легенде нитка " + shown + ", которой нет в каталоге");
        }
        // The sort key is the row's number column, or the row index when that does not parse; a
        // count that does not parse is 0.
        numbered.push_back({Number(legend.text(LegendColumn::Number, row), row),
                            {dmc, legend.text(LegendColumn::Symbol, row),
                             Number(legend.text(LegendColumn::Count, row), 0)}});
    }
    // Stable, so rows with equal numbers keep legend order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LegendEntry> threads;
    threads.reserve(numbered.size());
    for (auto& entry : numbered)
        threads.push_back(std::move(entry.second));
    return threads;
}

// Every catalogue thread but dmc, nearest to dmc's colour first; the stable sort keeps catalogue
// order among equal distances.
std::vector<int> ThreadsNearestFirst(int dmc, const ColourDistanceFunction& distance)
{
    const Color color = DMCTable[At(dmc)].Color;
    std::vector<double> distanceTo(kDmcCount);
    std::vector<int> threads;
    for (int i = 0; i < kDmcCount; ++i) {
        distanceTo[At(i)] = distance(color, DMCTable[At(i)].Color);
        if (i != dmc)
            threads.push_back(i);
    }
    std::stable_sort(threads.begin(), threads.end(),
                     [&distanceTo](int a, int b) { return distanceTo[At(a)] < distanceTo[At(b)]; });
    return threads;
}

ThreadEdit ReplaceThread(SchemeDocument& document, int from, int to)
{
    std::vector<LegendEntry> threads = SchemeThreads(document);
    // Out-of-range indices are reported by number, since they have no name.
    const int fromPlace = from >= 0 && from < kDmcCount ? Find(threads, from) : -1;
    if (fromPlace < 0)
        throw ThreadEditError("thread " + (from >= 0 && from < kDmcCount ? Name(from) : std::to_string(from)) +
                                  " is not in the scheme",
                              "нитки " + (from >= 0 && from < kDmcCount ? Name(from) : std::to_string(from)) +
                                  " нет в схеме");
    if (to < 0 || to >= kDmcCount)
        throw ThreadEditError("no catalogue thread has the index " + std::to_string(to),
                              "в каталоге нет нитки с номером " + std::to_string(to));
    if (to == from)
        throw ThreadEditError("thread " + Name(from) + " cannot replace itself",
                              "нитка " + Name(from) + " не может заменить саму себя");

    const int toPlace = Find(threads, to);
    ThreadEdit edit;
    edit.from = from;
    edit.to = to;
    // Merging means the target is already in the scheme, so the two entries become one.
    edit.merged = toPlace >= 0;
    edit.symbolBefore = threads[At(fromPlace)].symbol;
    // Merging keeps the target's symbol; White gets an empty symbol; a thread replacing a
    // non-White thread inherits its symbol; replacing White takes a free symbol, chosen while the
    // old entry is still listed.
    const std::string symbolAfter = edit.merged       ? threads[At(toPlace)].symbol
                                    : to == kDmcWhite   ? std::string()
                                    : from != kDmcWhite ? edit.symbolBefore
                                                        : FreeSymbol(document, threads, to);

    CellTable& chart = document.chart;
    const int width = ChartWidth(chart), height = ChartHeight(chart);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells are recorded as y·width + x, so on a 10-wide chart column 3 of row 2 (0-based)
            // is 23; the chart's own coordinates start at 1.
            if (chart.textView(x + 1, y + 1) == edit.symbolBefore)
                edit.stitches.push_back(y * width + x);
        }
    }
    for (std::size_t i = 0; i < document.backstitches.size(); ++i)
        if (document.backstitches[i].dmc == from)
            edit.lines.push_back(i);
    const int moved = static_cast<int>(edit.stitches.size());
    if (edit.merged) {
        // The moved count is added to the target's, and the source row is dropped.
        threads[At(toPlace)].stitches += moved;
        threads.erase(threads.begin() + fromPlace);
    } else {
        // The entry's count becomes the number of matched cells, not the legend's old count.
        threads[At(fromPlace)] = {to, symbolAfter, moved};
    }
    // The old legend is kept for undo while a rebuilt one, sorted light to dark, takes its place.
    edit.legendBefore = std::exchange(document.legend, SortedLegend(threads));
    if (symbolAfter != edit.symbolBefore) {
        for (const std::int32_t stitch : edit.stitches)
            chart.setText(stitch % width + 1, stitch / width + 1, symbolAfter);
    }
    // The picture is repainted only when it has one pixel per chart cell, so stitch indices
    // address its pixels.
    if (document.picture.width() == width && document.picture.height() == height) {
        const Color color = DMCTable[At(to)].Color;
        auto pixels = document.picture.pixels();
        for (const std::int32_t stitch : edit.stitches)
            pixels[At(stitch)] = color;
    }
    for (const std::size_t line : edit.lines)
        document.backstitches[line].dmc = to;
    return edit;
}

void UndoThreadEdit(SchemeDocument& document, const ThreadEdit& edit)
{
    CellTable& chart = document.chart;
    const int width = ChartWidth(chart);
    // Each part is restored from the record; the picture gets the old thread's catalogue colour,
    // not its pixels as they were.
    document.legend = edit.legendBefore;
    for (const std::size_t line : edit.lines)
        document.backstitches[line].dmc = edit.from;
    for (const std::int32_t stitch : edit.stitches)
        chart.setText(stitch % width + 1, stitch / width + 1, edit.symbolBefore);
    if (document.picture.width() == width && document.picture.height() == ChartHeight(chart)) {
        const Color color = DMCTable[At(edit.from)].Color;
        auto pixels = document.picture.pixels();
        for (const std::int32_t stitch : edit.stitches)
            pixels[At(stitch)] = color;
    }
}

} // namespace velmora
