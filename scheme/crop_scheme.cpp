/*
 * Cuts a rectangular window out of a scheme document. The window is checked against the chart
 * first. Each chart cell's symbol is then copied into a new chart frame while every legend
 * thread's stitch count is rebuilt from the window alone, and the recounted legend is sorted. The
 * stored picture is either cropped directly or redrawn from the new chart. Backstitch lines are
 * clipped to the window's grid corners and shifted to its origin. Window coordinates are
 * zero-based while the chart frame's cells are addressed from 1, so chart reads and messages add
 * one. Errors are ThreadEditError with an English and a Russian message.
 */
#include "crop_scheme.h"

#include "chart_frame.h"
#include "request_limits.h"
#include "thread_edit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>

namespace velmora {
namespace {

// Casts an int index to std::size_t for span and array indexing; it does no range check of its
// own.
std::size_t At(int i) { return static_cast<std::size_t>(i); }

// Formats the window one-based for messages: x = 0, y = 4, width 10, height 12 gives "1,5,10,12".
std::string Numbers(const CropWindow& w)
{
    // In 64 bits: a window given from anywhere may hold any int.
    return std::to_string(std::int64_t{w.x} + 1) + "," + std::to_string(std::int64_t{w.y} + 1) + "," +
           std::to_string(w.width) + "," + std::to_string(w.height);
}

// Throws unless the window is at least kMinStitches on each side and lies wholly on the chart. For
// example, on a chart 100 wide, x = 90 with width 20 reaches 110 and is rejected.
void CheckWindow(const CropWindow& window, int chartWidth, int chartHeight)
{
    // The size test comes first, so a zero or negative width or height is reported as too small
    // before the bounds are looked at.
    if (window.width < kMinStitches || window.height < kMinStitches)
        throw ThreadEditError("the window " + Numbers(window) + " is smaller than " + std::to_string(kMinStitches) +
                                  " × " + std::to_string(kMinStitches) + " stitches",
                              "выделение меньше " + std::to_string(kMinStitches) + " × " +
                                  std::to_string(kMinStitches) + " крестиков");
    // Sums in 64 bits: a window given from the command line may hold any int.
    if (window.x < 0 || window.y < 0 || std::int64_t{window.x} + window.width > chartWidth ||
        std::int64_t{window.y} + window.height > chartHeight)
        throw ThreadEditError("the window " + Numbers(window) + " does not lie on the chart of " +
                                  std::to_string(chartWidth) + " × " + std::to_string(chartHeight) + " stitches",
                              "выделение выходит за схему " + std::to_string(chartWidth) + " × " +
                                  std::to_string(chartHeight) + " крестиков");
}

// The part of `line` between its first and last grid corner in `window` (corners counted on the
// cut grid), or nothing. The corners of a line are its ends and the corners between, one every
// (dx, dy) / gcd; the window is convex, so those in it follow one another.
std::optional<Backstitch> ClippedLine(const Backstitch& line, const CropWindow& window)
{
    // std::gcd gives a non-negative result, so the signs stay in dx and dy. A line from (0,0) to
    // (4,6) has 2 steps, with corners at (0,0), (2,3) and (4,6).
    const int steps = std::gcd(line.x2 - line.x1, line.y2 - line.y1);
    // The ends coincide, so there is no direction to step along and the line is dropped.
    if (steps == 0)
        return std::nullopt;
    const int dx = (line.x2 - line.x1) / steps, dy = (line.y2 - line.y1) / steps;
    // Line corners lie on cell borders, so a window of width w admits corner columns x through x +
    // w inclusive.
    const auto inside = [&](int k) {
        const int x = line.x1 + k * dx, y = line.y1 + k * dy;
        return x >= window.x && x <= window.x + window.width && y >= window.y && y <= window.y + window.height;
    };
    // If no corner is inside, first ends at steps + 1 and last equals it.
    int first = 0;
    while (first <= steps && !inside(first))
        ++first;
    int last = first;
    while (last < steps && inside(last + 1))
        ++last;
    // Fewer than two corners inside means the line misses the window or only touches it at one
    // point. Example: the line (0,0)–(4,6) in a window at (2,3) of 5 × 5 gives first 1 and last 2,
    // and so the kept line (0,0)–(2,3).
    if (last <= first)
        return std::nullopt;
    return Backstitch{line.dmc, line.x1 + first * dx - window.x, line.y1 + first * dy - window.y,
                      line.x1 + last * dx - window.x, line.y1 + last * dy - window.y};
}

} // namespace

// Copies the window's pixels row by row. The window must lie inside the picture, since this does
// no check of its own. Every pixel of the new bitmap is written by the row copies.
Bitmap CropPicture(const Bitmap& picture, const CropWindow& window)
{
    Bitmap cropped(window.width, window.height, Bitmap::Unfilled{});
    cropped.setSourceBitsPerPixel(picture.sourceBitsPerPixel());
    for (int y = 0; y < window.height; ++y) {
        const auto from = picture.row(window.y + y).subspan(At(window.x), At(window.width));
        std::copy(from.begin(), from.end(), cropped.row(y).begin());
    }
    return cropped;
}

SchemeDocument CropScheme(const SchemeDocument& document, const CropWindow& window)
{
    const int chartWidth = ChartWidth(document.chart), chartHeight = ChartHeight(document.chart);
    CheckWindow(window, chartWidth, chartHeight);

    // Maps a symbol's first byte to its legend index. An empty symbol uses slot 0, and of two
    // entries sharing a first byte the later one wins. Counts are zeroed so they can be recounted
    // from the window only.
    std::vector<LegendEntry> threads = SchemeThreads(document);
    std::array<int, 256> placeOfSymbol;
    placeOfSymbol.fill(-1);
    for (std::size_t k = 0; k < threads.size(); ++k) {
        placeOfSymbol[threads[k].symbol.empty() ? 0 : static_cast<unsigned char>(threads[k].symbol.front())] =
            static_cast<int>(k);
        threads[k].stitches = 0;
    }

    SchemeDocument cropped;
    cropped.request = document.request;
    // The request is kept except for its size, which becomes the window's.
    cropped.request.width = window.width;
    cropped.request.height = window.height;
    cropped.pictureName = document.pictureName;
    cropped.fabricCount = document.fabricCount;
    cropped.chart = NewChartFrame(window.width, window.height);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const std::string_view symbol = document.chart.textView(window.x + x + 1, window.y + y + 1);
            const int place = placeOfSymbol[symbol.empty() ? 0 : static_cast<unsigned char>(symbol.front())];
            // A cell whose symbol matches no legend row stops the whole crop.
            if (place < 0)
                throw ThreadEditError("the stitch at column, row " + std::to_string(window.x + x + 1) + ", " +
                                          std::to_string(window.y + y + 1) + " has a symbol that no legend row has",
                                      "у стежка в столбце, строке " + std::to_string(window.x + x + 1) + ", " +
                                          std::to_string(window.y + y + 1) + " символ, которого нет в легенде");
            ++threads[At(place)].stitches;
            cropped.chart.setText(x + 1, y + 1, symbol);
        }
    }
    // Threads whose count dropped to zero are still handed to SortedLegend.
    cropped.legend = SortedLegend(threads);

    // A picture of one pixel per stitch is cropped directly; any other size is redrawn from the
    // cropped chart and legend.
    cropped.picture = document.picture.width() == chartWidth && document.picture.height() == chartHeight
                          ? CropPicture(document.picture, window)
                          : MappedPicture(cropped.chart, cropped.legend);

    // Lines with no part left in the window are dropped; the rest keep their thread.
    for (const Backstitch& line : document.backstitches) {
        if (const std::optional<Backstitch> kept = ClippedLine(line, window))
            cropped.backstitches.push_back(*kept);
    }
    return cropped;
}

} // namespace velmora
