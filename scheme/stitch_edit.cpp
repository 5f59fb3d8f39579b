/*
 * Edits a scheme document's cross stitches and backstitch lines, and keeps the chart's cell
 * symbols, the legend's thread counts and, when sizes match, the picture's pixels in step with
 * each other. A stitch is numbered y · W + x from zero, while chart cells are addressed by 1-based
 * column and row. A symbol is matched through its first byte in a 256-slot table that gives a
 * thread's place in the legend. Every edit returns a StitchEdit holding the legend it replaced,
 * the old symbols of the stitches it changed and, for line edits, the old lines. UndoStitchEdit
 * puts these back.
 */
#include "stitch_edit.h"

#include "chart_frame.h"
#include "picture/color.h"
#include "thread_edit.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

int ChartWidth(const SchemeDocument& document) { return ChartWidth(document.chart); }
int ChartHeight(const SchemeDocument& document) { return ChartHeight(document.chart); }

// Only the first byte of a symbol counts, and an empty symbol maps to slot 0.
unsigned char SymbolByte(std::string_view symbol) { return symbol.empty() ? 0 : static_cast<unsigned char>(symbol.front()); }

// Turns a slot back into cell text; slot 0 gives an empty cell, so it round-trips with SymbolByte.
std::string SymbolText(unsigned char code) { return code == 0 ? std::string() : std::string(1, static_cast<char>(code)); }

// For example, stitch 23 on a chart 10 wide is column 4, row 3 of the chart's 1-based cells.
unsigned char StitchSymbol(const SchemeDocument& document, std::int32_t stitch)
{
    const int width = ChartWidth(document);
    return SymbolByte(document.chart.textView(stitch % width + 1, stitch / width + 1));
}

// Only when the picture has the chart's size does pixel index i stand for stitch i, so pixels are
// written only then.
bool PictureFollowsChart(const SchemeDocument& document)
{
    return document.picture.width() == ChartWidth(document) && document.picture.height() == ChartHeight(document);
}

// Where each symbol's thread is in `threads`, −1 for a symbol of no thread; an empty cell is
// White's.
std::array<int, 256> PlacesOfSymbols(std::span<const LegendEntry> threads)
{
    // When two threads share a first byte, the later place wins.
    std::array<int, 256> places;
    places.fill(-1);
    for (std::size_t k = 0; k < threads.size(); ++k)
        places[SymbolByte(threads[k].symbol)] = static_cast<int>(k);
    return places;
}

// Finds the first entry with this catalogue index, or returns −1.
int PlaceOf(std::span<const LegendEntry> threads, int dmc)
{
    const auto it = std::find_if(threads.begin(), threads.end(), [dmc](const LegendEntry& t) { return t.dmc == dmc; });
    return it == threads.end() ? -1 : static_cast<int>(it - threads.begin());
}

// The place of `dmc` in `threads`, adding it with no crosses and a free symbol when missing.
int PlaceAdding(const SchemeDocument& document, std::vector<LegendEntry>& threads, int dmc)
{
    // The new entry is appended with zero stitches, and FreeSymbol is shown the list as it stands
    // so far.
    const int place = PlaceOf(threads, dmc);
    if (place >= 0)
        return place;
    threads.push_back({dmc, dmc == kDmcWhite ? std::string() : FreeSymbol(document, threads, dmc), 0});
    return static_cast<int>(threads.size()) - 1;
}

void CheckThread(int dmc)
{
    // The range check also keeps a SetStitches thread index inside its kDmcCount table.
    if (dmc < 0 || dmc >= kDmcCount)
        throw ThreadEditError("no catalogue thread has the index " + std::to_string(dmc),
                              "в каталоге нет нитки с номером " + std::to_string(dmc));
}

// Column x + 1, row y + 1 as the stitcher counts them.
ThreadEditError OutsideChart(std::int64_t x, std::int64_t y)
{
    const std::string column = std::to_string(x + 1), row = std::to_string(y + 1);
    return ThreadEditError("column " + column + ", row " + row + " lies outside the chart",
                           "клетка в столбце " + column + ", строке " + row + " лежит вне схемы");
}

// Stitch y · W + x off the chart, at the column and row it stands for (a negative one above it).
ThreadEditError StitchOutsideChart(std::int32_t stitch, int width)
{
    // Clamping the width to 1 avoids dividing by zero on an empty chart. For a negative stitch, y
    // is rounded down: stitch −3 on width 10 gives y = −((9 + 3) / 10) = −1 and x = −3 + 10 = 7,
    // which reports column 8, row 0.
    const std::int64_t w = std::max(width, 1);
    const std::int64_t y = stitch >= 0 ? stitch / w : -((w - 1 - stitch) / w);
    return OutsideChart(stitch - y * w, y);
}

ThreadEditError UnknownSymbol(int x, int y)
{
    const std::string place = std::to_string(x + 1) + ", " + std::to_string(y + 1);
    return ThreadEditError("the stitch at column, row " + place + " has a symbol that no legend row has",
                           "у стежка в столбце, строке " + place + " символ, которого нет в легенде");
}

// Each stitch of `changes` once, with the thread it was given last, in the order of the stitches.
std::vector<StitchChange> LastChangeOfEachStitch(std::span<const StitchChange> changes)
{
    // The stable sort keeps the input order among equal stitches, so the last of a run is the
    // latest change. For example, (5,a), (2,b), (5,c) sorts to (2,b), (5,a), (5,c) and keeps (2,b)
    // and (5,c).
    std::vector<StitchChange> last(changes.begin(), changes.end());
    std::stable_sort(last.begin(), last.end(), [](const StitchChange& a, const StitchChange& b) { return a.stitch < b.stitch; });
    std::vector<StitchChange> once;
    for (std::size_t i = 0; i < last.size(); ++i) {
        if (i + 1 == last.size() || last[i + 1].stitch != last[i].stitch)
            once.push_back(last[i]);
    }
    return once;
}

// The legend's threads with `line`'s thread among them; the document's legend is sorted anew
// only when the thread came in.
StitchEdit EditOfLines(SchemeDocument& document, int dmcNeeded)
{
    // Lines are always saved for undo. The legend is replaced, with the new thread at zero
    // crosses, only when `dmcNeeded` is a thread it lacks, and −1 asks for none. Otherwise a copy
    // is saved, so undo writes back the same legend.
    StitchEdit edit;
    edit.backstitchesChanged = true;
    edit.backstitchesBefore = document.backstitches;
    std::vector<LegendEntry> threads = SchemeThreads(document);
    if (dmcNeeded >= 0 && PlaceOf(threads, dmcNeeded) < 0) {
        PlaceAdding(document, threads, dmcNeeded);
        edit.legendBefore = std::exchange(document.legend, SortedLegend(threads));
    } else {
        edit.legendBefore = document.legend;
    }
    return edit;
}

} // namespace

int ThreadOfStitch(const SchemeDocument& document, int x, int y)
{
    // x and y are 0-based here and are moved to the chart's 1-based cells below.
    if (x < 0 || y < 0 || x >= ChartWidth(document) || y >= ChartHeight(document))
        throw OutsideChart(x, y);
    const std::vector<LegendEntry> threads = SchemeThreads(document);
    const int place = PlacesOfSymbols(threads)[SymbolByte(document.chart.textView(x + 1, y + 1))];
    if (place < 0)
        throw UnknownSymbol(x, y);
    return threads[At(place)].dmc;
}

// Every change is checked for range and thread before anything is read or written, so bad input
// throws with the document untouched.
StitchEdit SetStitches(SchemeDocument& document, std::span<const StitchChange> changes)
{
    const int width = ChartWidth(document), height = ChartHeight(document);
    // The product is taken in 64 bits so that a large chart cannot overflow int.
    const std::int64_t stitchCount = std::int64_t{width} * height;
    for (const StitchChange& change : changes) {
        if (change.stitch < 0 || change.stitch >= stitchCount)
            throw StitchOutsideChart(change.stitch, width);
        CheckThread(change.dmc);
    }

    std::vector<LegendEntry> threads = SchemeThreads(document);
    const std::vector<StitchChange> once = LastChangeOfEachStitch(changes);
    // Places first, so that a refusal (an unknown symbol, no free symbol) leaves the document as
    // it was. A fill of a whole chart is a million changes: each costs two table look-ups.
    std::array<int, 256> placeOfSymbol = PlacesOfSymbols(threads);
    std::array<int, kDmcCount> placeOfThread;
    placeOfThread.fill(-1);
    for (std::size_t k = 0; k < threads.size(); ++k)
        placeOfThread[At(threads[k].dmc)] = static_cast<int>(k);
    std::vector<std::pair<int, int>> moves; // from place, to place, one per stitch of `once`
    moves.reserve(once.size());
    for (const StitchChange& change : once) {
        // Taken by reference so that a thread added here is found by later changes to the same
        // thread. Its symbol is entered in the symbol table as well.
        int& to = placeOfThread[At(change.dmc)];
        if (to < 0) {
            to = PlaceAdding(document, threads, change.dmc);
            placeOfSymbol[SymbolByte(threads[At(to)].symbol)] = to;
        }
        // The symbol is read from the chart as it was before the edit. Because `once` holds each
        // stitch once, no earlier change in this call has altered it.
        const int from = placeOfSymbol[StitchSymbol(document, change.stitch)];
        if (from < 0)
            throw UnknownSymbol(change.stitch % width, change.stitch / width);
        moves.emplace_back(from, to);
    }

    StitchEdit edit;
    for (std::size_t i = 0; i < once.size(); ++i) {
        const auto [from, to] = moves[i];
        // A stitch already of its thread is left out of the edit and the counts.
        if (from == to)
            continue;
        const std::int32_t stitch = once[i].stitch;
        edit.stitches.push_back(stitch);
        edit.symbolsBefore.push_back(static_cast<char>(StitchSymbol(document, stitch)));
        // The counts are moved on the local copy, which becomes the legend only after the loop.
        --threads[At(from)].stitches;
        ++threads[At(to)].stitches;
        document.chart.setText(stitch % width + 1, stitch / width + 1, threads[At(to)].symbol);
        if (PictureFollowsChart(document))
            document.picture.pixels()[At(stitch)] = DMCTable[At(threads[At(to)].dmc)].Color;
    }
    // The legend is re-sorted on every call, even when no stitch moved, and the one it replaces is
    // kept for undo.
    edit.legendBefore = std::exchange(document.legend, SortedLegend(threads));
    return edit;
}

// Flood-fills from `stitch` over the four side neighbours that carry the same symbol, and returns
// the area in breadth-first order, starting with `stitch`.
std::vector<std::int32_t> ConnectedStitches(const SchemeDocument& document, std::int32_t stitch)
{
    const int width = ChartWidth(document), height = ChartHeight(document);
    if (stitch < 0 || stitch >= std::int64_t{width} * height)
        throw StitchOutsideChart(stitch, width);
    const unsigned char symbol = StitchSymbol(document, stitch);
    std::vector<bool> seen(At(width) * At(height));
    std::vector<std::int32_t> area{stitch};
    seen[At(stitch)] = true;
    // The area itself is the queue: each stitch taken in is looked around once.
    for (std::size_t next = 0; next < area.size(); ++next) {
        const std::int32_t at = area[next];
        const int x = at % width, y = at / width;
        // `inside` is tested first, so a neighbour index beyond an edge is never used to index
        // `seen` or the chart.
        const auto visit = [&](bool inside, std::int32_t neighbour) {
            if (inside && !seen[At(neighbour)] && StitchSymbol(document, neighbour) == symbol) {
                seen[At(neighbour)] = true;
                area.push_back(neighbour);
            }
        };
        visit(x > 0, at - 1);
        visit(x + 1 < width, at + 1);
        visit(y > 0, at - width);
        visit(y + 1 < height, at + width);
    }
    return area;
}

StitchEdit AddBackstitch(SchemeDocument& document, const Backstitch& line)
{
    CheckThread(line.dmc);
    const int width = ChartWidth(document), height = ChartHeight(document);
    // A line runs between grid corners, so 0..W and 0..H are both inclusive.
    const auto onGrid = [&](int x, int y) { return x >= 0 && y >= 0 && x <= width && y <= height; };
    if (!onGrid(line.x1, line.y1) || !onGrid(line.x2, line.y2))
        throw ThreadEditError("a line of backstitch must join corners of the grid",
                              "линия бэкстича должна соединять углы клеток схемы");
    if (line.x1 == line.x2 && line.y1 == line.y2)
        throw ThreadEditError("a line of backstitch must have a length", "у линии бэкстича нет длины");
    if (document.backstitches.size() >= static_cast<std::size_t>(kMaxBackstitches))
        throw ThreadEditError("a scheme holds at most " + std::to_string(kMaxBackstitches) + " lines of backstitch",
                              "в схеме может быть не больше " + std::to_string(kMaxBackstitches) + " линий бэкстича");
    // The edit is taken before the push, so the saved lines do not include the new one.
    StitchEdit edit = EditOfLines(document, line.dmc);
    document.backstitches.push_back(line);
    return edit;
}

StitchEdit RemoveBackstitch(SchemeDocument& document, std::size_t index)
{
    if (index >= document.backstitches.size())
        throw ThreadEditError("the scheme has no line of backstitch " + std::to_string(index),
                              "в схеме нет линии бэкстича " + std::to_string(index));
    // Passing −1 adds no thread, so the legend stays as it is.
    StitchEdit edit = EditOfLines(document, -1);
    document.backstitches.erase(document.backstitches.begin() + static_cast<std::ptrdiff_t>(index));
    return edit;
}

// Expects the chart to have the width it had when the edit was made, since stitch numbers are
// turned back into cells with it.
void UndoStitchEdit(SchemeDocument& document, const StitchEdit& edit)
{
    const int width = ChartWidth(document);
    // The legend is restored first so that the pixel pass below finds the threads of the restored
    // symbols.
    document.legend = edit.legendBefore;
    for (std::size_t i = 0; i < edit.stitches.size(); ++i) {
        const std::int32_t stitch = edit.stitches[i];
        document.chart.setText(stitch % width + 1, stitch / width + 1,
                               SymbolText(static_cast<unsigned char>(edit.symbolsBefore[i])));
    }
    if (!edit.stitches.empty() && PictureFollowsChart(document)) {
        const std::vector<LegendEntry> threads = SchemeThreads(document);
        const std::array<int, 256> places = PlacesOfSymbols(threads);
        for (std::size_t i = 0; i < edit.stitches.size(); ++i) {
            const int place = places[static_cast<unsigned char>(edit.symbolsBefore[i])];
            // A restored symbol with no legend row leaves its pixel as it is.
            if (place >= 0)
                document.picture.pixels()[At(edit.stitches[i])] = DMCTable[At(threads[At(place)].dmc)].Color;
        }
    }
    if (edit.backstitchesChanged)
        document.backstitches = edit.backstitchesBefore;
}

} // namespace velmora
