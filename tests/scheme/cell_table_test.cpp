#include "scheme/cell_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

namespace velmora {
namespace {

TEST(CellTable, CountsKeepTheCellsThatRemain)
{
    const std::string longText = "\xca\xf0\xe5\xf1\xf2\xe8\xea\xee\xe2"; // longer than a cell holds inline
    CellTable table;
    table.setColumns(3);
    table.setRows(2);
    table.setText(0, 0, "a");
    table.setRotatedText(2, 0, " 3");
    table.setText(1, 1, longText);
    table.setText(2, 1, longText + "!");

    table.setColumns(2); // drops column 2
    table.setRows(4);
    EXPECT_EQ(table.text(0, 0), "a");
    EXPECT_EQ(table.text(1, 1), longText);
    EXPECT_EQ(table.text(1, 3), "");
    table.setColumns(3);
    EXPECT_EQ(table.text(2, 0), ""); // a new cell, not the dropped one
    EXPECT_EQ(table.rotation(2, 0), 0);
    EXPECT_EQ(table.text(2, 1), "");

    table.setText(1, 1, "b"); // a long text replaced by a short one and back
    EXPECT_EQ(table.text(1, 1), "b");
    table.setText(0, 2, longText + "?");
    table.setRotatedText(1, 2, "123456");
    EXPECT_EQ(table.text(0, 2), longText + "?");
    EXPECT_EQ(table.text(1, 2), "123456");
    EXPECT_EQ(table.rotation(1, 2), 90);
    table.setText(1, 2, "x"); // the mark stays with the cell
    EXPECT_EQ(table.rotation(1, 2), 90);

    CellTable copy = table;
    EXPECT_EQ(copy, table);
    copy.setText(0, 2, longText);
    EXPECT_NE(copy, table);
    EXPECT_EQ(table.text(0, 2), longText + "?");

    table.clear();
    EXPECT_EQ(table.columns(), 3);
    EXPECT_EQ(table.rows(), 4);
    EXPECT_EQ(table.text(0, 0), "");
    EXPECT_EQ(table.text(0, 2), "");
    EXPECT_EQ(table.rotation(1, 2), 0);
}

TEST(CellTable, RowBytesAreTheCellsOfOneByteOrNothing)
{
    // The second row spans cells 70..139, across the side list's words of 64 cells.
    CellTable table;
    table.setColumns(70);
    table.setRows(2);
    table.setText(0, 1, "a");
    table.setText(63, 1, "b");
    table.setText(69, 1, "c");
    const std::string_view bytes = table.rowBytes(0, 1, 70);
    std::string expected(70, '\0');
    expected[0] = 'a';
    expected[63] = 'b';
    expected[69] = 'c';
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(table.rowBytes(63, 1, 2), std::string("b\0", 2));

    table.setText(57, 1, "10"); // cell 127, the last of a word
    table.setRotatedText(58, 0, "x");
    EXPECT_TRUE(table.rowBytes(0, 1, 70).empty());
    EXPECT_TRUE(table.rowBytes(57, 1, 1).empty());
    EXPECT_EQ(table.rowBytes(58, 1, 12).size(), 12u);
    EXPECT_EQ(table.rowBytes(0, 1, 57).size(), 57u);
    EXPECT_TRUE(table.rowBytes(0, 0, 70).empty());
    EXPECT_EQ(table.rowBytes(59, 0, 11).size(), 11u);

    for (const auto& [col, row, count] : {std::tuple{0, 2, 1}, {60, 1, 11}, {0, 0, 0}, {-1, 0, 1}, {5, 0, -1}})
        EXPECT_THROW(table.rowBytes(col, row, count), std::out_of_range) << col << ", " << row << ", " << count;
}

// A cell of one byte is kept apart from one of a longer text or a turned one; whichever way a cell
// got its text, equal cells compare equal, and the byte 0 is a text, not an empty cell.
TEST(CellTable, CellsAreEqualWhateverTheirHistory)
{
    CellTable direct, changed;
    for (CellTable* table : {&direct, &changed}) {
        table->setColumns(4);
        table->setRows(2);
    }
    const std::string zero(1, '\0');
    direct.setText(0, 0, "a");
    direct.setText(1, 0, zero);
    direct.setRotatedText(2, 0, "b");
    changed.setText(0, 0, "long text");
    changed.setText(0, 0, "a");
    changed.setText(1, 0, zero);
    changed.setRotatedText(2, 0, "12");
    changed.setText(2, 0, "b");
    EXPECT_EQ(changed, direct);
    EXPECT_EQ(direct.text(1, 0), zero);
    EXPECT_EQ(direct.textView(1, 1), "");
    EXPECT_EQ(direct.rotation(2, 0), 90);

    changed.setText(1, 0, "");
    EXPECT_NE(changed, direct);
    changed.setText(1, 0, zero);
    changed.setRows(3); // a row more, then the same counts again
    changed.setRows(2);
    EXPECT_EQ(changed, direct);
}

// A chart is filled a row of bytes at a time: each cell as setText would make it of its one-byte
// text (none for the byte 0), whether the cell kept its text in itself or apart (a longer text,
// the byte 0, a turned cell), its rotation kept.
TEST(CellTable, RowsOfBytesAreSetAsTheCellsTexts)
{
    CellTable table;
    table.setColumns(70); // a row of cells over two words of marks
    table.setRows(3);
    table.setText(0, 1, "12");
    table.setText(3, 1, "a");
    table.setText(65, 1, std::string(1, '\0'));
    table.setRotatedText(66, 1, "7");
    table.setText(68, 1, "xyz");

    CellTable direct = table;
    std::string written(69, '\0');
    for (std::size_t k = 0; k < written.size(); ++k)
        written[k] = k % 3 == 0 ? '\0' : static_cast<char>('A' + k % 50);
    table.setRowBytes(1, 1, written);
    for (int col = 1; col < 70; ++col) {
        const char byte = written[static_cast<std::size_t>(col - 1)];
        direct.setText(col, 1, byte == '\0' ? std::string() : std::string(1, byte));
    }
    EXPECT_EQ(table, direct);
    EXPECT_EQ(table.rotation(66, 1), 90);
    EXPECT_EQ(table.text(0, 1), "12"); // the cell before the run is left alone

    // A row without a cell kept apart, up to the last column; a run past it is refused whole.
    table.setRowBytes(1, 2, written);
    EXPECT_EQ(table.rowBytes(1, 2, 69), written);
    const CellTable before = table;
    for (const auto& [col, row, count] : {std::tuple{2, 2, 69}, {1, 3, 69}, {-1, 0, 69}, {1, 0, 0}})
        EXPECT_THROW(table.setRowBytes(col, row, written.substr(0, static_cast<std::size_t>(count))), std::out_of_range)
            << col << ", " << row << ", " << count;
    EXPECT_EQ(table, before);
}

TEST(CellTable, RefusesCellsOutsideAndHugeTables)
{
    CellTable table;
    table.setColumns(2);
    table.setRows(2);
    EXPECT_THROW(table.text(2, 0), std::out_of_range);
    EXPECT_THROW(table.setText(0, -1, "a"), std::out_of_range);
    EXPECT_THROW(table.rotation(0, 2), std::out_of_range);
    EXPECT_THROW(table.setColumns(-1), std::invalid_argument);
    EXPECT_THROW(table.setRows(100000000), std::length_error);
    EXPECT_EQ(table.rows(), 2);
    table.setColumns(1001);
    table.setRows(1002); // a full-size chart
    table.setText(1000, 1001, "z");
    EXPECT_EQ(table.text(1000, 1001), "z");
}

} // namespace
} // namespace velmora
