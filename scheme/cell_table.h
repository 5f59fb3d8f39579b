#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora {

// A table of text cells, addressed (column, row) from (0, 0) at the top left, as the chart and
// the legend of a scheme are kept. Texts are Windows-1251 bytes. A cell can be marked to be drawn
// turned by 90 degrees (the chart's column numbers).
//
// A 1000 × 1000 chart has a million cells of one-byte symbols, so a cell is one byte, its text's
// byte (0 for an empty cell), and one bit that says whether the cell is kept in a side list
// instead: a text longer than one byte, the byte 0 itself, or a cell drawn turned. Only the
// chart's numbers and the legend's texts live there.
class CellTable {
public:
    // More cells than this is no table we draw: 16 Mi cells, 18 MiB.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 24;

    int columns() const { return cols_; }
    int rows() const { return rows_; }

    // Changing a count keeps the texts and marks of the cells that remain; new cells are empty.
    // A negative count or a table of more than kMaxCells cells throws.
    void setColumns(int cols);
    void setRows(int rows);

    // The cell's text; throws std::out_of_range outside the table.
    std::string text(int col, int row) const;
    // The same without a copy, for scans of a whole chart; valid until the table next changes.
    std::string_view textView(int col, int row) const { return view(index(col, row)); }
    // The texts of `count` cells of a row from `col` on, a byte each (0 for an empty cell), for
    // scans of a whole chart; empty when one of them is kept in the side list, for textView to
    // read. Valid until the table next changes; throws std::out_of_range outside the table.
    std::string_view rowBytes(int col, int row, int count) const;
    // Sets the text and leaves the cell's rotation as it was.
    void setText(int col, int row, std::string_view text) { store(index(col, row), text, false); }
    // Gives `bytes.size()` cells of a row from `col` on the one-byte text of their byte, an empty
    // text for the byte 0, and leaves their rotation as it was: the fill of a whole chart. Throws
    // std::out_of_range, changing nothing, as rowBytes does.
    void setRowBytes(int col, int row, std::string_view bytes);
    // Sets the text and marks the cell to be drawn turned by 90 degrees.
    void setRotatedText(int col, int row, std::string_view text);
    // 90 for a cell marked turned, else 0.
    int rotation(int col, int row) const;

    // Empties every cell and removes every mark; the counts stay.
    void clear();

    // Same counts, and the same text and rotation in every cell.
    friend bool operator==(const CellTable& a, const CellTable& b);

private:
    struct SideCell {
        std::string text;
        bool rotated = false;
        friend bool operator==(const SideCell&, const SideCell&) = default;
    };

    // The scans and fills of a whole chart pass a million cells, a one-byte text in each: the
    // cells kept in the byte itself are read and written here, the rest out of line.
    std::size_t index(int col, int row) const
    {
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_) [[unlikely]]
            throwOutside(col, row);
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
    }
    [[noreturn]] void throwOutside(int col, int row) const;
    std::size_t runIndex(int col, int row, int count) const;
    bool anyInSide(std::size_t first, std::size_t count) const;
    bool inSide(std::size_t i) const { return ((inSide_[i / 64] >> (i % 64)) & 1U) != 0; }
    void markSide(std::size_t i, bool on);
    std::string_view view(std::size_t i) const
    {
        if (inSide(i)) [[unlikely]]
            return sideText(i);
        return {&bytes_[i], bytes_[i] != '\0' ? std::size_t{1} : std::size_t{0}};
    }
    std::string_view sideText(std::size_t i) const;
    void store(std::size_t i, std::string_view text, bool rotate)
    {
        if (!rotate && !inSide(i) && fitsCell(text)) [[likely]] {
            bytes_[i] = text.empty() ? '\0' : text.front();
            return;
        }
        storeSide(i, text, rotate);
    }
    void storeSide(std::size_t i, std::string_view text, bool rotate);
    // A one-byte text other than the byte 0 fits the cell itself.
    static bool fitsCell(std::string_view text) { return text.empty() || (text.size() == 1 && text.front() != '\0'); }
    void resize(int cols, int rows);

    int cols_ = 0;
    int rows_ = 0;
    std::vector<char> bytes_;             // row by row; 0 for an empty cell or one in sides_
    std::vector<std::uint64_t> inSide_;   // one bit a cell: its text and mark are in sides_
    std::unordered_map<std::size_t, SideCell> sides_; // by cell index
};

} // namespace velmora
