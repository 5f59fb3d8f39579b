#pragma once

#include "cell_table.h"

namespace velmora {

// The chart's table frames its stitches: the row numbers in column 0, the column numbers in row 0
// and an empty last row, so stitch (x, y) is cell (x + 1, y + 1). Its size in stitches:
inline int ChartWidth(const CellTable& chart) { return chart.columns() - 1; }
inline int ChartHeight(const CellTable& chart) { return chart.rows() - 2; }

} // namespace velmora
