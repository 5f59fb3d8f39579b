/*
 * Prepares how a stitch chart and its legend look: cell fill and ink from the legend's Colour
 * column, heavy ten-stitch lines coloured against neighbouring cells, backstitch overlays coloured
 * from the thread table, an optional skeins column, a backstitch length section, and zoom
 * stepping. ChartCellColours is built from the legend and captured by shared pointer in the print
 * callbacks that ApplyChartLook installs on the grid. The legend functions copy the cell table,
 * rebuild the copy and set it back on the grid. The span overload of ApplyLegendLook first cuts
 * off any earlier backstitch section, so it can be applied repeatedly.
 */
#include "view/chart_look.h"

#include "scheme/chart_frame.h"
#include "scheme/color_text.h"
#include "scheme/cp1251.h"
#include "scheme/dmc_inc.h"
#include "scheme/legend_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace velmora {

namespace {

// "Мотков"
constexpr char kSkeinsHeader[] = "\xcc\xee\xf2\xea\xee\xe2";
// "Бэкстич", "Длина", " см"
constexpr char kBackstitchHeading[] = "\xc1\xfd\xea\xf1\xf2\xe8\xf7";
constexpr char kLengthHeading[] = "\xc4\xeb\xe8\xed\xe0";
constexpr char kCentimetres[] = " \xf1\xec";

// The row of the backstitch section's heading, or the row count when the legend has none.
int BackstitchSectionRow(const CellTable& legend)
{
    // A table narrower than the designed legend is not searched; returning the row count makes
    // truncation to it a no-op.
    if (legend.columns() < LegendColumn::kDesigned)
        return legend.rows();
    for (int row = 2; row < legend.rows(); ++row)
        if (legend.textView(LegendColumn::Name, row) == kBackstitchHeading)
            return row;
    return legend.rows();
}

// Converts an 8-bit sRGB channel to linear light: 255 gives 1.0, while 10 (0.039, under the
// 0.04045 threshold) takes the straight branch and gives about 0.003.
double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

// Red is read from the low byte and blue from bits 16 to 23. A fill of 128 grey has luminance
// about 0.216, giving 5.3 against black and 3.9 against white, so black ink is chosen; a tie also
// goes to black.
ColorValue InkOn(ColorValue fill)
{
    const double luminance = 0.2126 * Linear(static_cast<int>(fill & 0xFF)) +
                             0.7152 * Linear(static_cast<int>((fill >> 8) & 0xFF)) +
                             0.0722 * Linear(static_cast<int>((fill >> 16) & 0xFF));
    // Contrast ratios (L1 + 0.05) / (L2 + 0.05) against white (L = 1) and black (L = 0).
    const double againstWhite = 1.05 / (luminance + 0.05);
    const double againstBlack = (luminance + 0.05) / 0.05;
    return againstBlack >= againstWhite ? clBlack : clWhite;
}

GridOverLine BackstitchOverLine(const Backstitch& line)
{
    // A thread index outside the table falls back to black thread, which then gets white as its
    // contrasting colour.
    const ColorValue thread = line.dmc >= 0 && line.dmc < kDmcCount ? DMCTable[static_cast<std::size_t>(line.dmc)].Color
                                                                 : clBlack;
    return {line.x1, line.y1, line.x2, line.y2, thread, InkOn(thread)};
}

std::vector<GridOverLine> BackstitchOverLines(std::span<const Backstitch> lines)
{
    std::vector<GridOverLine> over;
    // One overlay per backstitch, in the same order as the input.
    over.reserve(lines.size());
    for (const Backstitch& line : lines)
        over.push_back(BackstitchOverLine(line));
    return over;
}

OverLineWidths OverLineWidthsFor(int cellSide)
{
    const int line = std::max(1, (cellSide + 3) / 7);
    const int edge = std::max(1, (line + 1) / 3);
    return {line, line + 2 * edge};
}

ChartCellColours::ChartCellColours(const CellTable& legend)
{
    const Paint designed{clWhite, clWindowText};
    // Cells whose symbol the legend does not colour keep the designed white fill and window-text
    // ink.
    bySymbol_.fill(designed);
    // White has no symbol: its cells are empty, and so are they when no stitch is White.
    empty_ = {clWhite, clBlack};
    // Without a Colour column, both the designed symbol look and white empty cells remain.
    if (legend.columns() <= LegendColumn::Colour)
        return;
    for (int row = 1; row < legend.rows(); ++row) {
        const std::optional<Color> colour = ColorFromText(legend.text(LegendColumn::Colour, row));
        // Rows whose Colour text does not parse, such as a heading, are skipped.
        if (!colour)
            continue;
        const std::string symbol = legend.text(LegendColumn::Symbol, row);
        const Paint paint{*colour, InkOn(*colour)};
        // Only White's row, the first, stands for the empty cells; the rows of the backstitch
        // section below the legend have no symbol either.
        if (symbol.empty() && row != 1)
            continue;
        // Only the symbol's first byte is used as the key, so a later row with the same first byte
        // overwrites an earlier one.
        if (symbol.empty())
            empty_ = paint;
        else
            bySymbol_[static_cast<unsigned char>(symbol.front())] = paint;
    }
}

TenStitchLines TenStitchLinesOf(const CellTable& chart, int col, int row, const ChartCellColours* colours)
{
    const int width = ChartWidth(chart);
    const int height = ChartHeight(chart);
    TenStitchLines lines;
    // The heavy edges come from the cell's position alone; colours only decide the colour of each
    // heavy line.
    lines.heavy = TenStitchEdges(col, row, width, height);
    // With no colours, or no heavy edge here, the line colours are left at their defaults.
    if (colours == nullptr || !lines.heavy.any())
        return lines;
    // The headings and the empty last row keep their white.
    const auto fill = [&](int c, int r) {
        // Chart cells occupy columns 1..width and rows 1..height; for example, the left neighbour
        // of column 1 is the heading column and counts as white.
        return c > 0 && r > 0 && c <= width && r <= height ? colours->ForCell(chart.text(c, r)).fill : clWhite;
    };
    const ColorValue own = fill(col, row);
    // Each colour is decided from the pair in left/top then right/bottom order, so a shared edge
    // gets the same arguments from both cells.
    lines.left = TenStitchLineColour(fill(col - 1, row), own);
    lines.right = TenStitchLineColour(own, fill(col + 1, row));
    lines.top = TenStitchLineColour(fill(col, row - 1), own);
    lines.bottom = TenStitchLineColour(own, fill(col, row + 1));
    return lines;
}

void ApplyChartLook(GridModel& chart, const ChartLook& look, const CellTable& legend)
{
    // Symbols in black and in white alternate along a row; drawn ink by ink they make few runs.
    chart.PrintSettings.ColourChart = look.colorCells;
    if (look.colorCells) {
        // Capturing the shared pointer by value keeps the colours alive for as long as the
        // callback is installed.
        auto colours = std::make_shared<const ChartCellColours>(legend);
        chart.OnGetCellPrintColor = [colours](const GridModel& sender, int row, int col, CellDrawState,
                                              GridBrush& brush, GridFont& font) {
            // The stitches only: not the headings, not the empty last row.
            if (row <= 0 || col <= 0 || row >= sender.RowCount() - 1)
                return;
            const ChartCellColours::Paint paint = colours->ForCell(sender.cellTable().text(col, row));
            brush.Color = paint.fill;
            font.color = paint.ink;
        };
    } else {
        chart.OnGetCellPrintColor = nullptr;
    }
    if (look.tenLines) {
        std::shared_ptr<const ChartCellColours> colours;
        // With colorCells off the pointer stays null, so TenStitchLinesOf only decides which edges
        // are heavy. With it on, a second colour table is built from the same legend.
        if (look.colorCells)
            colours = std::make_shared<const ChartCellColours>(legend);
        chart.OnGetCellPrintEdgePens = [colours](const GridModel& sender, int row, int col, CellEdgePens& pens) {
            const TenStitchLines lines = TenStitchLinesOf(sender.cellTable(), col, row, colours.get());
            // Only heavy edges replace a pen; the other edges keep the pens the caller passed in.
            if (lines.heavy.left)
                pens.left = {lines.left, kTenStitchPen.Width};
            if (lines.heavy.right)
                pens.right = {lines.right, kTenStitchPen.Width};
            if (lines.heavy.top)
                pens.top = {lines.top, kTenStitchPen.Width};
            if (lines.heavy.bottom)
                pens.bottom = {lines.bottom, kTenStitchPen.Width};
        };
    } else {
        chart.OnGetCellPrintEdgePens = nullptr;
    }
}

CellTable LegendWithSkeins(const CellTable& legend, bool skeins, int fabricCount)
{
    CellTable table = legend;
    // A legend narrower than the designed width is returned unchanged.
    if (table.columns() < LegendColumn::kDesigned)
        return table;
    if (!skeins) {
        // Trimming back to the designed width drops any skeins column added earlier.
        table.setColumns(LegendColumn::kDesigned);
        return table;
    }
    CheckFabricCount(fabricCount);
    table.setColumns(LegendColumn::Skeins + 1);
    if (table.rows() > 0)
        table.setText(LegendColumn::Skeins, 0, kSkeinsHeader);
    for (int row = 1; row < table.rows(); ++row) {
        const std::string crosses = table.text(LegendColumn::Count, row);
        long long stitches = 0;
        const auto [end, error] = std::from_chars(crosses.data(), crosses.data() + crosses.size(), stitches);
        // Empty, non-numeric, zero and negative counts leave the skeins cell empty; "1500" is
        // passed to SkeinsFor as 1500.
        const bool counted = !crosses.empty() && error == std::errc() && stitches > 0;
        table.setText(LegendColumn::Skeins, row, counted ? std::to_string(SkeinsFor(stitches, fabricCount)) : "");
    }
    return table;
}

void ApplyLegendLook(GridModel& legend, const ChartLook& look)
{
    // The legend counts as showing skeins when it is wider than the designed width; if skeins are
    // neither wanted nor shown, nothing changes.
    const bool shown = legend.ColCount() > LegendColumn::kDesigned;
    if (!look.skeins && !shown)
        return;
    legend.setCellTable(LegendWithSkeins(legend.cellTable(), look.skeins, look.fabricCount));
}

std::string CentimetresText(double millimetres)
{
    // The value is rounded to whole units and split into tens and units with a comma: 123.4 rounds
    // to 123 and gives "12,3" followed by the centimetre suffix.
    const long long tenths = std::llround(millimetres);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + kCentimetres;
}

CellTable LegendWithBackstitch(const CellTable& legend, std::span<const Backstitch> lines, int fabricCount)
{
    if (lines.empty() || legend.columns() < LegendColumn::kDesigned)
        return legend;
    std::vector<BackstitchLength> lengths = BackstitchLengths(lines, fabricCount);
    // Legend order: light to dark, as the rows above.
    const auto rowOf = [&](int dmc) {
        for (int row = 1; row < legend.rows(); ++row)
            if (legend.textView(LegendColumn::Name, row) == DMCTable[static_cast<std::size_t>(dmc)].Name)
                return row;
        return legend.rows();
    };
    std::stable_sort(lengths.begin(), lengths.end(),
                     [&](const BackstitchLength& a, const BackstitchLength& b) { return rowOf(a.dmc) < rowOf(b.dmc); });
    CellTable table = legend;
    // The heading goes after the last existing row, with one row per thread below it. These rows
    // have no symbol, so ChartCellColours skips them.
    const int heading = table.rows();
    table.setRows(heading + 1 + static_cast<int>(lengths.size()));
    table.setText(LegendColumn::Name, heading, kBackstitchHeading);
    table.setText(LegendColumn::Count, heading, kLengthHeading);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int row = heading + 1 + static_cast<int>(i);
        const TDMC& thread = DMCTable[static_cast<std::size_t>(lengths[i].dmc)];
        table.setText(LegendColumn::Colour, row, std::to_string(thread.Color));
        table.setText(LegendColumn::Name, row, thread.Name);
        table.setText(LegendColumn::Count, row, CentimetresText(lengths[i].millimetres));
    }
    return table;
}

void ApplyLegendLook(GridModel& legend, const ChartLook& look, std::span<const Backstitch> lines)
{
    CellTable table = legend.cellTable();
    // Removing the old backstitch section first keeps sections from stacking, and the skeins
    // column is then computed only over the stitch rows.
    table.setRows(BackstitchSectionRow(table));
    table = LegendWithSkeins(table, look.skeins, look.fabricCount);
    legend.setCellTable(LegendWithBackstitch(table, lines, look.fabricCount));
}

int NearestZoom(int percent)
{
    // The strict comparison keeps the earlier step on a tie: with steps 50 and 100, a percent of
    // 75 gives 50.
    int best = kZoomSteps.front();
    for (const int step : kZoomSteps)
        if (std::abs(step - percent) < std::abs(best - percent))
            best = step;
    return best;
}

int ZoomIn(int percent)
{
    // The value is first snapped to its nearest step, then the first larger step in table order is
    // returned; if none is larger, the snapped step is returned.
    const int current = NearestZoom(percent);
    for (const int step : kZoomSteps)
        if (step > current)
            return step;
    return current;
}

int ZoomOut(int percent)
{
    const int current = NearestZoom(percent);
    // Scans the steps from the end for the first one smaller than the snapped step; if none is
    // smaller, the snapped step is returned.
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < current)
            return *it;
    return current;
}

} // namespace velmora
