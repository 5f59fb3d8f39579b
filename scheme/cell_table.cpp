/*
 * Implements CellTable's storage: a row-by-row byte vector, a bit set flagging cells whose text
 * and mark live in the sides_ map, and that map. Writes go through store, whose fast path sets
 * only the byte; storeSide moves a cell into or out of the map and keeps its bit and byte in step.
 * Resizing rebuilds all three, re-keying side cells by their new index.
 */
#include "cell_table.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace velmora {
namespace {

// One bit per cell, rounded up to whole 64-bit words: 65 cells need 2 words.
std::size_t Words(std::size_t cells) { return (cells + 63) / 64; }

} // namespace

void CellTable::setColumns(int cols) { resize(cols, rows_); }

void CellTable::setRows(int rows) { resize(cols_, rows); }

void CellTable::resize(int cols, int rows)
{
    if (cols < 0 || rows < 0)
        throw std::invalid_argument("a table cannot have a negative number of columns or rows");
    // The product is taken in 64 bits so that 100000 × 100000 cannot overflow int before the
    // check.
    if (std::int64_t{cols} * rows > kMaxCells)
        throw std::length_error("a table of " + std::to_string(cols) + " x " + std::to_string(rows) +
                                " cells is too large");
    if (cols == cols_ && rows == rows_)
        return;

    const auto newCols = static_cast<std::size_t>(cols), oldCols = static_cast<std::size_t>(cols_);
    const std::size_t count = newCols * static_cast<std::size_t>(rows);
    std::vector<char> bytes(count, 0);
    const std::size_t keptCols = std::min(newCols, oldCols);
    const int keptRows = std::min(rows, rows_);
    // Copies the overlapping top-left block row by row: with 3 old and 5 new columns, row 1 is
    // read from index 3 and written at index 5.
    for (int r = 0; r < keptRows; ++r) {
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * oldCols);
        std::copy(from, from + static_cast<std::ptrdiff_t>(keptCols),
                  bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * newCols));
    }
    std::unordered_map<std::size_t, SideCell> sides;
    inSide_.assign(Words(count), 0);
    // An old index splits into column i % oldCols and row i / oldCols; cells beyond the new bounds
    // are dropped. A table with 0 old columns has no side cells, so the division never runs.
    for (auto& [i, side] : sides_) {
        const std::size_t c = i % oldCols, r = i / oldCols;
        if (c < newCols && r < static_cast<std::size_t>(rows)) {
            const std::size_t moved = r * newCols + c;
            sides.emplace(moved, std::move(side));
            markSide(moved, true);
        }
    }
    bytes_ = std::move(bytes);
    sides_ = std::move(sides);
    cols_ = cols;
    rows_ = rows;
}

void CellTable::throwOutside(int col, int row) const
{
    throw std::out_of_range("cell (" + std::to_string(col) + ", " + std::to_string(row) +
                            ") lies outside the table of " + std::to_string(cols_) + " x " +
                            std::to_string(rows_) + " cells");
}

void CellTable::markSide(std::size_t i, bool on)
{
    // Cell i is bit i % 64 of word i / 64: cell 70 is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (on)
        inSide_[i / 64] |= bit;
    else
        inSide_[i / 64] &= ~bit;
}

std::string_view CellTable::sideText(std::size_t i) const { return sides_.at(i).text; }

// A cell is in the side list exactly when its text does not fit it or it is marked turned, so
// equal cells are always kept alike. store() has dealt with a fitting text for a cell outside it.
void CellTable::storeSide(std::size_t i, std::string_view text, bool rotate)
{
    // A cell already marked turned stays turned when setText writes it.
    const bool rotated = rotate || (inSide(i) && sides_.at(i).rotated);
    if (!rotated && fitsCell(text)) {
        if (inSide(i)) {
            sides_.erase(i);
            markSide(i, false);
        }
        bytes_[i] = text.empty() ? '\0' : text.front();
        return;
    }
    SideCell& side = sides_[i];
    side.text.assign(text);
    side.rotated = rotated;
    markSide(i, true);
    // A side cell's byte is kept at 0, since operator== compares bytes_ directly.
    bytes_[i] = '\0';
}

// The index of the first of `count` cells of the row from `col` on.
std::size_t CellTable::runIndex(int col, int row, int count) const
{
    const std::size_t first = index(col, row);
    // index has already checked col, so cols_ - col is positive; with 10 columns, 4 cells from
    // column 7 throw.
    if (count <= 0 || count > cols_ - col)
        throw std::out_of_range(std::to_string(count) + " cells from (" + std::to_string(col) + ", " +
                                std::to_string(row) + ") do not lie in a row of " + std::to_string(cols_));
    return first;
}

bool CellTable::anyInSide(std::size_t first, std::size_t count) const
{
    const std::size_t last = first + count - 1;
    for (std::size_t word = first / 64; word <= last / 64; ++word) {
        std::uint64_t side = inSide_[word];
        // Drops bits below first in its word and above last in its word: first 3 keeps bits 3..63;
        // last 66 keeps bits 0..2 of word 1.
        if (word == first / 64)
            side &= ~std::uint64_t{0} << (first % 64);
        if (word == last / 64)
            side &= ~std::uint64_t{0} >> (63 - last % 64);
        if (side != 0)
            return true;
    }
    return false;
}

std::string_view CellTable::rowBytes(int col, int row, int count) const
{
    const std::size_t first = runIndex(col, row, count);
    const auto cells = static_cast<std::size_t>(count);
    if (anyInSide(first, cells))
        return {};
    return {&bytes_[first], cells};
}

void CellTable::setRowBytes(int col, int row, std::string_view bytes)
{
    // Clamping makes an oversized string fail runIndex's count check instead of wrapping to a
    // negative count.
    const std::size_t first = runIndex(col, row, static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
    // With no side cell in the run, each byte is either 0 or a nonzero byte that fits its cell, so
    // a plain copy is enough; otherwise each cell goes through store so side cells keep their
    // rotation.
    if (!anyInSide(first, bytes.size())) {
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(first));
        return;
    }
    for (std::size_t k = 0; k < bytes.size(); ++k)
        store(first + k, bytes[k] == '\0' ? std::string_view() : bytes.substr(k, 1), false);
}

std::string CellTable::text(int col, int row) const { return std::string(view(index(col, row))); }

void CellTable::setRotatedText(int col, int row, std::string_view text) { store(index(col, row), text, true); }

int CellTable::rotation(int col, int row) const
{
    const std::size_t i = index(col, row);
    // Only a side cell can be turned.
    return inSide(i) && sides_.at(i).rotated ? 90 : 0;
}

void CellTable::clear()
{
    std::fill(bytes_.begin(), bytes_.end(), '\0');
    std::fill(inSide_.begin(), inSide_.end(), 0);
    sides_.clear();
}

bool operator==(const CellTable& a, const CellTable& b)
{
    // Comparing the storage is enough because storeSide keeps one representation for each text and
    // rotation.
    return a.cols_ == b.cols_ && a.rows_ == b.rows_ && a.bytes_ == b.bytes_ && a.inSide_ == b.inSide_ &&
           a.sides_ == b.sides_;
}

} // namespace velmora
