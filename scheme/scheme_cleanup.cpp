#include "scheme_cleanup.h"

#include "chart_frame.h"
#include "color_distance.h"
#include "dmc_inc.h"
#include "thread_edit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {
namespace {

std::size_t At(int i) { return static_cast<std::size_t>(i); }

Color ColourOf(int dmc) { return DMCTable[At(dmc)].Color; }

// A symbol's first byte, which tells the legend's symbols apart; 0 for none.
unsigned char FirstByte(std::string_view text) { return text.empty() ? 0 : static_cast<unsigned char>(text.front()); }

// The inner stitches of a row, all but its first and last, for StitchGrid::markNeighboured: with
// or without a row above and below.
template <bool kAbove, bool kBelow>
void MarkInnerNeighboured(const std::uint8_t* row, std::ptrdiff_t width, std::uint8_t* neighboured)
{
    const std::ptrdiff_t w = width;
    for (std::ptrdiff_t x = 1; x + 1 < w; ++x) {
        const std::uint8_t own = row[x];
        int found = (row[x - 1] == own) | (row[x + 1] == own);
        if constexpr (kAbove)
            found |= (row[x - w - 1] == own) | (row[x - w] == own) | (row[x - w + 1] == own);
        if constexpr (kBelow)
            found |= (row[x + w - 1] == own) | (row[x + w] == own) | (row[x + w + 1] == own);
        neighboured[x] = static_cast<std::uint8_t>(found);
    }
}

// The chart as the passes work on it: each stitch's thread as its place in `threads`, the
// legend's threads in legend order, and the stitches of each as the chart counts them.
struct StitchGrid {
    int width = 0;
    int height = 0;
    std::vector<LegendEntry> threads;
    std::vector<std::uint8_t> place; // a legend has at most 256 symbols, one per thread
    std::vector<int> count;

    std::int32_t size() const { return static_cast<std::int32_t>(place.size()); }
    int dmcAt(std::int32_t stitch) const { return threads[place[At(stitch)]].dmc; }

    // Whether a stitch around `stitch` has its thread. Most have one beside them: those are
    // looked at first, and the look ends at the first found.
    bool hasNeighbourOfItsThread(std::int32_t stitch) const
    {
        return hasNeighbourOfItsThread(stitch, stitch % width, stitch / width);
    }

    // The same for the stitch at column x, row y, for scans that know them.
    bool hasNeighbourOfItsThread(std::int32_t stitch, int x, int y) const
    {
        const std::uint8_t own = place[At(stitch)];
        if (x > 0 && y > 0 && x + 1 < width && y + 1 < height) {
            const std::uint8_t* p = place.data() + stitch;
            const std::ptrdiff_t w = width;
            return p[-1] == own || p[1] == own || p[-w] == own || p[w] == own || p[-w - 1] == own ||
                   p[-w + 1] == own || p[w - 1] == own || p[w + 1] == own;
        }
        bool found = false;
        forNeighbours(stitch, [&](std::int32_t n) { found = found || place[At(n)] == own; });
        return found;
    }

    // Into `neighboured`, a byte for each stitch of row y: 1 when a stitch around it has its
    // thread, else 0. The inner stitches are compared all at once, with no branch for each:
    // whether a stitch of a photo has a neighbour of its thread is hard to foretell.
    void markNeighboured(int y, std::uint8_t* neighboured) const
    {
        const std::int32_t first = y * width;
        const std::uint8_t* row = place.data() + first;
        const bool above = y > 0, below = y + 1 < height;
        if (above && below)
            MarkInnerNeighboured<true, true>(row, width, neighboured);
        else if (above)
            MarkInnerNeighboured<true, false>(row, width, neighboured);
        else if (below)
            MarkInnerNeighboured<false, true>(row, width, neighboured);
        else
            MarkInnerNeighboured<false, false>(row, width, neighboured);
        neighboured[0] = hasNeighbourOfItsThread(first, 0, y) ? 1 : 0;
        neighboured[width - 1] = hasNeighbourOfItsThread(first + width - 1, width - 1, y) ? 1 : 0;
    }

    // Calls visit(neighbour) for each of the up to eight stitches around `stitch`.
    template <class Visit>
    void forNeighbours(std::int32_t stitch, Visit&& visit) const
    {
        const int x = stitch % width, y = stitch / width;
        // Most stitches are inside the chart, where all eight are there: no test for each.
        if (x > 0 && y > 0 && x + 1 < width && y + 1 < height) {
            const std::int32_t up = stitch - width, down = stitch + width;
            for (const std::int32_t n : {up - 1, up, up + 1, stitch - 1, stitch + 1, down - 1, down, down + 1})
                visit(n);
            return;
        }
        for (int dy = -1; dy <= 1; ++dy) {
            if (y + dy < 0 || y + dy >= height)
                continue;
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || x + dx < 0 || x + dx >= width)
                    continue;
                visit(stitch + dy * width + dx);
            }
        }
    }
};

StitchGrid ReadGrid(const SchemeDocument& document)
{
    StitchGrid grid;
    grid.width = ChartWidth(document.chart);
    grid.height = ChartHeight(document.chart);
    grid.threads = SchemeThreads(document);
    if (grid.width <= 0 || grid.height <= 0) {
        grid.width = grid.height = 0;
        return grid;
    }
    std::array<int, 256> placeOfSymbol;
    placeOfSymbol.fill(-1);
    for (std::size_t k = 0; k < grid.threads.size(); ++k)
        placeOfSymbol[FirstByte(grid.threads[k].symbol)] = static_cast<int>(k);
    grid.place.resize(At(grid.width) * At(grid.height));
    for (int y = 0; y < grid.height; ++y) {
        std::uint8_t* const places = grid.place.data() + At(y) * At(grid.width);
        const std::string_view row = document.chart.rowBytes(1, y + 1, grid.width);
        int unknown = 0; // negative once a symbol names no row
        for (std::size_t x = 0; x < row.size(); ++x) {
            const int place = placeOfSymbol[static_cast<unsigned char>(row[x])];
            unknown |= place;
            places[x] = static_cast<std::uint8_t>(place);
        }
        // A row with a cell of a longer text is read cell by cell, and so is one with a symbol
        // that names no row, to say which.
        if (row.empty() || unknown < 0) {
            for (int x = 0; x < grid.width; ++x) {
                const int place = placeOfSymbol[FirstByte(document.chart.textView(x + 1, y + 1))];
                if (place < 0)
                    ThreadOfStitch(document, x, y); // throws: the symbol names no row
                places[x] = static_cast<std::uint8_t>(place);
            }
        }
    }
    // Four counts of each thread: a run of stitches of one thread would otherwise wait, stitch by
    // stitch, on the count the stitch before it added to.
    std::array<std::array<int, 256>, 4> counts{};
    const std::uint8_t* const places = grid.place.data();
    const std::size_t size = grid.place.size();
    std::size_t s = 0;
    for (; s + 4 <= size; s += 4) {
        ++counts[0][places[s]];
        ++counts[1][places[s + 1]];
        ++counts[2][places[s + 2]];
        ++counts[3][places[s + 3]];
    }
    for (; s < size; ++s)
        ++counts[0][places[s]];
    grid.count.resize(grid.threads.size());
    for (std::size_t k = 0; k < grid.threads.size(); ++k)
        grid.count[k] = counts[0][k] + counts[1][k] + counts[2][k] + counts[3][k];
    return grid;
}

std::set<int> BackstitchThreads(const SchemeDocument& document)
{
    std::set<int> threads;
    for (const Backstitch& line : document.backstitches)
        threads.insert(line.dmc);
    return threads;
}

// What the grid was before a pass, to tell what the pass changed.
struct GridState {
    std::vector<std::uint8_t> place;
    std::vector<int> count;
    explicit GridState(const StitchGrid& grid) : place(grid.place), count(grid.count) {}
};

// The rows of the grid's threads with no stitch left take their leave of the legend, unless
// their thread draws backstitch: those the pass emptied, or with no `emptiedSince` every empty
// one. One edit, or none when no row leaves.
void DropEmptyRows(SchemeDocument& document, const StitchGrid& grid, const GridState* emptiedSince,
                   std::vector<StitchEdit>& edits)
{
    std::set<int> empty;
    for (std::size_t k = 0; k < grid.threads.size(); ++k) {
        if (grid.count[k] == 0 && (emptiedSince == nullptr || emptiedSince->count[k] > 0))
            empty.insert(grid.threads[k].dmc);
    }
    if (empty.empty())
        return;
    const std::set<int> lines = BackstitchThreads(document);
    const std::vector<LegendEntry> threads = SchemeThreads(document);
    std::vector<LegendEntry> kept;
    for (const LegendEntry& thread : threads) {
        if (!empty.contains(thread.dmc) || lines.contains(thread.dmc))
            kept.push_back(thread);
    }
    if (kept.size() == threads.size())
        return;
    StitchEdit edit;
    edit.legendBefore = std::exchange(document.legend, SortedLegend(kept));
    edits.push_back(std::move(edit));
}

// Gives the document the threads of `grid` where they differ from `before`, in stitch order.
void SetChangedStitches(SchemeDocument& document, const StitchGrid& grid, const GridState& before,
                        std::vector<StitchEdit>& edits)
{
    std::vector<StitchChange> changes;
    const std::uint8_t* now = grid.place.data();
    const std::uint8_t* was = before.place.data();
    const std::size_t size = grid.place.size();
    // A pass changes few stitches: 64 unchanged ones are passed over at a time, and in a span with
    // a change, eight at a time.
    constexpr std::size_t kSpan = 64, kBlock = 8;
    for (std::size_t span = 0; span < size; span += kSpan) {
        const std::size_t spanEnd = std::min(span + kSpan, size);
        if (spanEnd - span == kSpan && std::memcmp(now + span, was + span, kSpan) == 0)
            continue;
        for (std::size_t block = span; block < spanEnd; block += kBlock) {
            const std::size_t end = std::min(block + kBlock, spanEnd);
            if (end - block == kBlock && std::memcmp(now + block, was + block, kBlock) == 0)
                continue;
            for (std::size_t s = block; s < end; ++s) {
                if (now[s] != was[s])
                    changes.push_back({static_cast<std::int32_t>(s), grid.threads[now[s]].dmc});
            }
        }
    }
    if (!changes.empty())
        edits.push_back(SetStitches(document, changes));
}

void CheckRange(const char* english, const char* russian, int value, int high)
{
    if (value >= 1 && value <= high)
        return;
    const std::string range = " " + std::to_string(value) + " is outside 1.." + std::to_string(high);
    throw ThreadEditError(english + range, russian + (" " + std::to_string(value) + " вне 1.." + std::to_string(high)));
}

// Of `candidate` and `best` (a place or −1), the one whose thread is nearer: smaller `cost`,
// equally near the first in the catalogue.
bool Better(const StitchGrid& grid, int candidate, double cost, int best, double bestCost)
{
    return best < 0 || cost < bestCost ||
           (cost == bestCost && grid.threads[At(candidate)].dmc < grid.threads[At(best)].dmc);
}

// Merges thread `merged` of the grid into its neighbours, from the edges of its areas inwards.
// False when no other thread is on the chart to take its stitches.
bool MergeThread(StitchGrid& grid, int merged, std::vector<std::vector<std::int32_t>>& stitchesOf,
                 std::vector<std::uint8_t>& queued, const ColourDistanceFunction& distance)
{
    const Color colour = ColourOf(grid.threads[At(merged)].dmc);
    std::vector<double> distanceTo(grid.threads.size(), -1);
    const auto distanceOf = [&](int place) {
        double& d = distanceTo[At(place)];
        if (d < 0)
            d = distance(colour, ColourOf(grid.threads[At(place)].dmc));
        return d;
    };
    std::vector<std::int32_t> queue;
    const auto enqueueEdge = [&](std::int32_t s) {
        bool edge = false;
        grid.forNeighbours(s, [&](std::int32_t n) { edge = edge || grid.place[At(n)] != merged; });
        if (edge) {
            queued[At(s)] = 1;
            queue.push_back(s);
        }
    };
    for (const std::int32_t s : stitchesOf[At(merged)]) {
        if (grid.place[At(s)] == merged)
            enqueueEdge(s);
    }
    if (queue.empty())
        return false;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::int32_t s = queue[next];
        int best = -1;
        double bestCost = 0;
        grid.forNeighbours(s, [&](std::int32_t n) {
            const int place = grid.place[At(n)];
            if (place != merged && Better(grid, place, distanceOf(place), best, bestCost)) {
                bestCost = distanceOf(place);
                best = place;
            }
        });
        // Queued for a neighbour of another thread; none turns back into the merged one.
        grid.place[At(s)] = static_cast<std::uint8_t>(best);
        --grid.count[At(merged)];
        ++grid.count[At(best)];
        stitchesOf[At(best)].push_back(s);
        grid.forNeighbours(s, [&](std::int32_t n) {
            if (grid.place[At(n)] == merged && queued[At(n)] == 0) {
                queued[At(n)] = 1;
                queue.push_back(n);
            }
        });
    }
    for (const std::int32_t s : queue)
        queued[At(s)] = 0;
    stitchesOf[At(merged)].clear();
    return true;
}

// Finds the groups of one thread's stitches around a stitch, up to a size, remembering the
// stitches known to lie in larger areas: an area only grows while confetti is removed, so a
// stitch once found in a large area stays in one.
class GroupFinder {
public:
    GroupFinder(const StitchGrid& grid, int largest)
        : grid_(grid), largest_(largest)
    {
        if (largest > 1) {
            seen_.assign(At(grid.size()), 0);
            large_.assign(At(grid.size()), 0);
        }
    }

    bool inLargeArea(std::int32_t stitch) const { return largest_ > 1 && large_[At(stitch)] != 0; }

    // The area of `stitch`'s thread through sides and corners, when it has at most `largest`
    // stitches; else empty.
    const std::vector<std::int32_t>& find(std::int32_t stitch)
    {
        const int place = grid_.place[At(stitch)];
        if (largest_ == 1) {
            // A single stitch is known from its eight neighbours alone.
            group_.assign(grid_.hasNeighbourOfItsThread(stitch) ? 0 : 1, stitch);
            return group_;
        }
        ++stamp_;
        group_.assign(1, stitch);
        seen_[At(stitch)] = stamp_;
        bool large = false;
        for (std::size_t next = 0; next < group_.size() && !large; ++next) {
            grid_.forNeighbours(group_[next], [&](std::int32_t n) {
                if (large || seen_[At(n)] == stamp_ || grid_.place[At(n)] != place)
                    return;
                seen_[At(n)] = stamp_;
                group_.push_back(n);
                large = large_[At(n)] != 0 || static_cast<int>(group_.size()) > largest_;
            });
        }
        if (large) {
            for (const std::int32_t s : group_)
                large_[At(s)] = 1;
            group_.clear();
        }
        return group_;
    }

private:
    const StitchGrid& grid_;
    int largest_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> seen_;
    std::vector<std::uint8_t> large_;
    std::vector<std::int32_t> group_;
};

// The thread a group of confetti takes, or −1 when it has no neighbour of another thread.
// `candidates` is room for the threads around, kept from group to group.
int ThreadForGroup(const StitchGrid& grid, const std::vector<std::int32_t>& group, const Bitmap& source,
                   const ColourDistanceFunction& distance, std::vector<int>& candidates)
{
    const int own = grid.place[At(group.front())];
    candidates.clear();
    for (const std::int32_t s : group) {
        grid.forNeighbours(s, [&](std::int32_t n) {
            const int place = grid.place[At(n)];
            if (place != own && std::find(candidates.begin(), candidates.end(), place) == candidates.end())
                candidates.push_back(place);
        });
    }
    const bool sourceAtHand = !source.empty() && source.width() == grid.width && source.height() == grid.height;
    const Color ownColour = ColourOf(grid.threads[At(own)].dmc);
    int best = -1;
    double bestCost = 0;
    for (const int candidate : candidates) {
        const Color colour = ColourOf(grid.threads[At(candidate)].dmc);
        double cost = 0;
        for (const std::int32_t s : group)
            cost += distance(sourceAtHand ? source.pixels()[At(s)] & 0xFFFFFF : ownColour, colour);
        if (Better(grid, candidate, cost, best, bestCost)) {
            best = candidate;
            bestCost = cost;
        }
    }
    return best;
}

// What a pass changed, from the legend before and after it and its edits.
CleanupPassChanges ChangesOf(const std::vector<LegendEntry>& before, const std::vector<LegendEntry>& after,
                             const std::vector<StitchEdit>& edits)
{
    CleanupPassChanges changes;
    for (const StitchEdit& edit : edits)
        changes.stitches += static_cast<int>(edit.stitches.size());
    std::map<int, int> countAfter;
    for (const LegendEntry& thread : after)
        countAfter[thread.dmc] = thread.stitches;
    for (const LegendEntry& thread : before) {
        const auto it = countAfter.find(thread.dmc);
        changes.rowsRemoved += it == countAfter.end() ? 1 : 0;
        changes.rowsChanged += it == countAfter.end() || it->second != thread.stitches ? 1 : 0;
    }
    return changes;
}


// The passes on a grid read once: a pass keeps the grid as the chart it leaves, so that the next
// pass need not read the chart again. The grid's places stay those of the legend first read.

std::vector<StitchEdit> RemoveUnused(SchemeDocument& document, const StitchGrid& grid)
{
    std::vector<StitchEdit> edits;
    DropEmptyRows(document, grid, nullptr, edits);
    return edits;
}

// Merges the threads under `fewest`, the fewest first, until none is left but White.
void MergeThreadsUnder(StitchGrid& grid, int fewest, const ColourDistanceFunction& distance)
{
    // Only threads under `fewest` are ever merged: a thread's count only grows until it is.
    std::vector<std::vector<std::int32_t>> stitchesOf(grid.threads.size());
    for (std::int32_t s = 0; s < grid.size(); ++s) {
        const int place = grid.place[At(s)];
        if (grid.count[At(place)] < fewest)
            stitchesOf[At(place)].push_back(s);
    }
    std::vector<std::uint8_t> queued(At(grid.size()), 0);
    std::vector<bool> settled(grid.threads.size(), false); // merged, or alone on the chart
    while (true) {
        int smallest = -1;
        for (std::size_t k = 0; k < grid.threads.size(); ++k) {
            const int count = grid.count[k];
            if (settled[k] || grid.threads[k].dmc == kDmcWhite || count == 0 || count >= fewest)
                continue;
            if (smallest < 0 || count < grid.count[At(smallest)] ||
                (count == grid.count[At(smallest)] && grid.threads[k].dmc < grid.threads[At(smallest)].dmc))
                smallest = static_cast<int>(k);
        }
        if (smallest < 0)
            return;
        settled[At(smallest)] = true;
        MergeThread(grid, smallest, stitchesOf, queued, distance);
    }
}

std::vector<StitchEdit> MergeSmall(SchemeDocument& document, StitchGrid& grid, int fewest,
                                   const ColourDistanceFunction& distance)
{
    CheckRange("fewest stitches per thread:", "наименьшее число крестиков нитки:", fewest, kMaxFewestStitches);
    std::vector<StitchEdit> edits;
    bool anyUnder = false;
    for (std::size_t k = 0; k < grid.threads.size(); ++k)
        anyUnder = anyUnder || (grid.count[k] > 0 && grid.count[k] < fewest && grid.threads[k].dmc != kDmcWhite);
    if (anyUnder) {
        const GridState before(grid);
        MergeThreadsUnder(grid, fewest, distance);
        SetChangedStitches(document, grid, before, edits);
    }
    // A row with no cross is under `fewest` too, whether merged away or left empty by the build.
    DropEmptyRows(document, grid, nullptr, edits);
    return edits;
}

// Whether a group of three stitches or more lies along one row, column or diagonal: a line a
// stitch wide, drawn on purpose, whatever its length.
bool IsLine(const StitchGrid& grid, const std::vector<std::int32_t>& group)
{
    if (group.size() < 3)
        return false;
    const int x0 = group.front() % grid.width, y0 = group.front() / grid.width;
    bool row = true, column = true, diagonal = true, antidiagonal = true;
    for (const std::int32_t s : group) {
        const int x = s % grid.width, y = s / grid.width;
        row = row && y == y0;
        column = column && x == x0;
        diagonal = diagonal && x - y == x0 - y0;
        antidiagonal = antidiagonal && x + y == x0 + y0;
    }
    return row || column || diagonal || antidiagonal;
}

std::vector<StitchEdit> Confetti(SchemeDocument& document, StitchGrid& grid, int largestGroup, const Bitmap& source,
                                 const ColourDistanceFunction& distance)
{
    CheckRange("confetti group:", "размер группы одиночных крестиков:", largestGroup, kMaxConfettiGroup);
    const GridState before(grid);
    GroupFinder groups(grid, largestGroup);
    // Stitches of groups looked at in the first sweep; a single stitch is its own group.
    std::vector<std::uint8_t> taken(largestGroup > 1 ? At(grid.size()) : 0, 0);
    // Groups that took a thread and may still be confetti in their new area.
    std::vector<std::int32_t> again;
    std::vector<int> candidates;
    const auto clean = [&](std::int32_t stitch) {
        if (groups.inLargeArea(stitch))
            return;
        const std::vector<std::int32_t>& group = groups.find(stitch);
        if (group.empty())
            return;
        if (!taken.empty()) {
            for (const std::int32_t s : group)
                taken[At(s)] = 1;
        }
        if (IsLine(grid, group))
            return;
        const int thread = ThreadForGroup(grid, group, source, distance, candidates);
        if (thread < 0)
            return; // the whole chart
        grid.count[grid.place[At(stitch)]] -= static_cast<int>(group.size());
        grid.count[At(thread)] += static_cast<int>(group.size());
        for (const std::int32_t s : group)
            grid.place[At(s)] = static_cast<std::uint8_t>(thread);
        again.push_back(stitch);
    };
    std::vector<std::uint8_t> neighboured(largestGroup == 1 ? At(grid.width) : 0);
    for (std::int32_t y = 0; y < grid.height; ++y) {
        const std::int32_t first = y * grid.width;
        if (largestGroup > 1) {
            for (std::int32_t s = first; s < first + grid.width; ++s) {
                if (taken[At(s)] == 0)
                    clean(s);
            }
            continue;
        }
        // Single stitches are known from their eight neighbours, without a look for a group. A
        // stitch given another thread on the way can give a later one a neighbour of its thread,
        // never take one away: the row's marks hold every single stitch, and a few more.
        grid.markNeighboured(y, neighboured.data());
        const std::uint8_t* const begin = neighboured.data();
        const std::uint8_t* const end = begin + neighboured.size();
        for (const void* at = std::memchr(begin, 0, neighboured.size()); at != nullptr;) {
            const auto* mark = static_cast<const std::uint8_t*>(at);
            const std::int32_t x = static_cast<std::int32_t>(mark - begin);
            if (!grid.hasNeighbourOfItsThread(first + x, x, y))
                clean(first + x);
            at = std::memchr(mark + 1, 0, static_cast<std::size_t>(end - mark - 1));
        }
    }
    // Each group taken joins another area, so there are fewer areas every time: this ends.
    for (std::size_t next = 0; next < again.size(); ++next)
        clean(again[next]);
    std::vector<StitchEdit> edits;
    SetChangedStitches(document, grid, before, edits);
    if (!edits.empty())
        DropEmptyRows(document, grid, &before, edits);
    return edits;
}

} // namespace

std::vector<StitchEdit> RemoveUnusedThreads(SchemeDocument& document)
{
    return RemoveUnused(document, ReadGrid(document));
}

std::vector<StitchEdit> MergeSmallThreads(SchemeDocument& document, int fewest, const ColourDistanceFunction& distance)
{
    StitchGrid grid = ReadGrid(document);
    return MergeSmall(document, grid, fewest, distance);
}

std::vector<StitchEdit> RemoveConfetti(SchemeDocument& document, int largestGroup, const Bitmap& source,
                                       const ColourDistanceFunction& distance)
{
    StitchGrid grid = ReadGrid(document);
    return Confetti(document, grid, largestGroup, source, distance);
}

double SingleStitchShare(const SchemeDocument& document)
{
    const StitchGrid grid = ReadGrid(document);
    if (grid.size() == 0)
        return 0;
    std::int64_t single = 0;
    std::vector<std::uint8_t> neighboured(At(grid.width));
    for (int y = 0; y < grid.height; ++y) {
        grid.markNeighboured(y, neighboured.data());
        single += std::count(neighboured.begin(), neighboured.end(), 0);
    }
    return static_cast<double>(single) / static_cast<double>(grid.size());
}

CleanupResult CleanUpScheme(SchemeDocument& document, const CleanupOptions& options, const Bitmap& source)
{
    const ColourDistanceFunction distance = SchemeColourDistance(document.request);
    CleanupResult result;
    const auto run = [&](std::size_t pass, auto&& edit) {
        const std::vector<LegendEntry> before = SchemeThreads(document);
        std::vector<StitchEdit> edits = edit();
        result.passes[pass] = ChangesOf(before, SchemeThreads(document), edits);
        for (StitchEdit& e : edits)
            result.edits.push_back(std::move(e));
    };
    try {
        if (options == CleanupOptions{})
            return result;
        StitchGrid grid = ReadGrid(document);
        if (options.removeUnused)
            run(0, [&] { return RemoveUnused(document, grid); });
        if (options.fewestStitches > 0)
            run(1, [&] { return MergeSmall(document, grid, options.fewestStitches, distance); });
        if (options.confettiGroup > 0)
            run(2, [&] { return Confetti(document, grid, options.confettiGroup, source, distance); });
    } catch (...) {
        UndoStitchEdits(document, result.edits);
        throw;
    }
    return result;
}

void UndoStitchEdits(SchemeDocument& document, std::span<const StitchEdit> edits)
{
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        UndoStitchEdit(document, *it);
}

} // namespace velmora
