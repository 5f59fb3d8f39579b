/*
 * Checks stitch-level editing of a scheme built from letter rows: SetStitches on a 6 × 4 chart
 * whose stitch index is y · 6 + x, ConnectedStitches, and adding or removing backstitch lines.
 * Each edit returns a StitchEdit that UndoStitchEdit takes back, and a Snapshot taken beforehand
 * must match the document afterwards. Refused edits throw ThreadEditError, whose Russian text
 * names the place counted from 1. A refused edit must leave the document untouched, even when
 * earlier changes in the same list were valid.
 */
#include "scheme/stitch_edit.h"

#include "scheme/dmc_inc.h"
#include "scheme/scheme_builder.h"
#include "scheme/symbol_spread.h"
#include "scheme/thread_edit.h"

#include "letter_scheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Dmc;
using test::ExpectConsistent;
using test::Scheme;
using test::Snapshot;

// Letters of the test charts and their threads; '.' is White, the cloth, which the checks expect
// to have no symbol.
const std::map<char, const char*> kThreads = {{'.', "White"}, {'r', "321"}, {'b', "797"}, {'k', "310"}};

TEST(StitchEdit, SetStitchesKeepsLegendCountsAndUndoesCellForCell)
{
    struct Case {
        const char* name;
        std::vector<StitchChange> changes;
        std::vector<std::pair<const char*, int>> counts; // thread, crosses after the edit
    };
    // The chart's counts are White 4, 321 6, 797 6 and 310 8. For example, the pencil case turns
    // stitch 0 from White to 310, leaving White 3 and 310 9. Each case lists only the threads it
    // checks.
    const std::vector<Case> cases = {
        {"pencil on one stitch", {{0, Dmc("310")}}, {{"White", 3}, {"321", 6}, {"797", 6}, {"310", 9}}},
        {"erase to the cloth", {{23, Dmc("White")}, {22, Dmc("White")}}, {{"White", 6}, {"310", 6}}},
        {"a stitch named twice takes the last thread", {{0, Dmc("310")}, {0, Dmc("321")}}, {{"White", 3}, {"321", 7}, {"310", 8}}},
        {"a thread new to the scheme joins with a symbol", {{7, Dmc("Ecru")}}, {{"Ecru", 1}, {"White", 3}}},
        {"a thread left with no crosses keeps its row",
         {{16, Dmc("White")}, {17, Dmc("White")}, {18, Dmc("White")}, {19, Dmc("White")}, {20, Dmc("White")},
          {21, Dmc("White")}, {22, Dmc("White")}, {23, Dmc("White")}},
         {{"310", 0}, {"White", 12}}},
        {"setting a stitch to its own thread changes nothing", {{0, Dmc("White")}}, {{"White", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemeDocument doc = Scheme({"..rrrr", "..bbrr", "bbbbkk", "kkkkkk"}, kThreads);
        const Snapshot before(doc);
        const StitchEdit edit = SetStitches(doc, c.changes);
        ExpectConsistent(doc);
        std::map<int, int> counts;
        for (const LegendEntry& entry : SchemeThreads(doc))
            counts[entry.dmc] = entry.stitches;
        for (const auto& [name, count] : c.counts) {
            ASSERT_TRUE(counts.contains(Dmc(name))) << name;
            EXPECT_EQ(counts[Dmc(name)], count) << name;
        }
        for (const LegendEntry& entry : SchemeThreads(doc))
            EXPECT_EQ(entry.symbol.empty(), entry.dmc == kDmcWhite);
        UndoStitchEdit(doc, edit);
        before.ExpectSame(doc);
    }
}

// The Russian reason of a refused edit, which the window shows; empty when nothing was refused.
std::string Refusal(const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const ThreadEditError& e) {
        return e.russian();
    }
    return {};
}

// A place off the chart is named by its column and row, as the stitcher counts them.
TEST(StitchEdit, RefusedChangesLeaveTheSchemeAsItWas)
{
    // Places count from 1: stitch 24 is column 24 % 6 + 1 = 1, row 24 / 6 + 1 = 5. The last list
    // is refused whole even though its first change is valid.
    const std::vector<std::pair<std::vector<StitchChange>, std::string>> refused = {
        {{{-1, Dmc("310")}}, "клетка в столбце 6, строке 0 лежит вне схемы"},
        {{{24, Dmc("310")}}, "клетка в столбце 1, строке 5 лежит вне схемы"},
        {{{0, -1}}, "в каталоге нет нитки с номером -1"},
        {{{0, kDmcCount}}, "в каталоге нет нитки с номером " + std::to_string(kDmcCount)},
        {{{0, Dmc("310")}, {99, Dmc("310")}}, "клетка в столбце 4, строке 17 лежит вне схемы"}};
    for (const auto& [changes, russian] : refused) {
        SchemeDocument doc = Scheme({"..rrrr", "..bbrr", "bbbbkk", "kkkkkk"}, kThreads);
        const Snapshot before(doc);
        EXPECT_EQ(Refusal([&] { SetStitches(doc, changes); }), russian);
        before.ExpectSame(doc);
    }
    const SchemeDocument doc = Scheme({"..rrrr", "..bbrr", "bbbbkk", "kkkkkk"}, kThreads);
    // Here column and row are given from 0, so x 6 lies just past the last column and is reported
    // as column 7.
    EXPECT_EQ(Refusal([&] { ThreadOfStitch(doc, 6, 0); }), "клетка в столбце 7, строке 1 лежит вне схемы");
    EXPECT_EQ(Refusal([&] { ConnectedStitches(doc, 30); }), "клетка в столбце 1, строке 6 лежит вне схемы");
}

TEST(StitchEdit, ConnectedStitchesFollowFourNeighboursOnly)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::int32_t start;
        std::size_t size;
    };
    // In the hook, the 14 stitches joined to stitch 0 run along row 0, down column 5, and back
    // through row 3 into columns 2–3 of row 2. The two r stitches in column 0 are cut off by the
    // cloth in row 1, so they stay out. Start 6 is row 1's cloth, which joins column 1 of rows 2
    // and 3 and column 4 of row 2: 5 + 3 = 8.
    const std::vector<Case> cases = {
        {"a checkerboard cell stands alone", {"rkrkrk", "krkrkr", "rkrkrk", "krkrkr"}, 7, 1},
        {"a hook winding back into itself, not the pair beside it", {"rrrrrr", ".....r", "r.rr.r", "r.rrrr"}, 0, 14},
        {"the cloth inside the hook", {"rrrrrr", ".....r", "r.rr.r", "r.rrrr"}, 6, 8},
        {"one thread everywhere", {"kkkkkk", "kkkkkk", "kkkkkk", "kkkkkk"}, 23, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SchemeDocument doc = Scheme(c.rows, kThreads);
        const std::vector<std::int32_t> area = ConnectedStitches(doc, c.start);
        EXPECT_EQ(area.size(), c.size);
        // The start stitch comes first in the result.
        EXPECT_EQ(area.front(), c.start);
        for (const std::int32_t stitch : area)
            EXPECT_EQ(ThreadOfStitch(doc, stitch % 6, stitch / 6), ThreadOfStitch(doc, c.start % 6, c.start / 6));
    }
}

TEST(StitchEdit, BackstitchesJoinTheLegendAndUndo)
{
    SchemeDocument doc = Scheme({"..rrrr", "..bbrr", "bbbbkk", "kkkkkk"}, kThreads);
    const Snapshot before(doc);
    // The line runs from corner 0,0 to corner 6,4, the chart's far corner, so line ends lie on the
    // 7 × 5 grid of stitch corners.
    const Backstitch outline{Dmc("3799"), 0, 0, 6, 4};
    const StitchEdit added = AddBackstitch(doc, outline);
    ASSERT_EQ(doc.backstitches, std::vector<Backstitch>{outline});
    bool listed = false;
    for (const LegendEntry& entry : SchemeThreads(doc))
        listed |= entry.dmc == outline.dmc && entry.stitches == 0 && !entry.symbol.empty();
    EXPECT_TRUE(listed);
    ExpectConsistent(doc);

    const Snapshot withLine(doc);
    const StitchEdit removed = RemoveBackstitch(doc, 0);
    EXPECT_TRUE(doc.backstitches.empty());
    EXPECT_EQ(doc.legend, withLine.legend); // the thread keeps its row
    UndoStitchEdit(doc, removed);
    withLine.ExpectSame(doc);
    UndoStitchEdit(doc, added);
    before.ExpectSame(doc);

    // Refused lines: an end past column 6, a negative end, a line of zero length, and a thread
    // outside the catalogue.
    for (const Backstitch& bad : {Backstitch{Dmc("310"), 0, 0, 7, 0}, Backstitch{Dmc("310"), -1, 0, 1, 1},
                                  Backstitch{Dmc("310"), 2, 2, 2, 2}, Backstitch{kDmcCount, 0, 0, 1, 1}}) {
        EXPECT_THROW(AddBackstitch(doc, bad), ThreadEditError);
        before.ExpectSame(doc);
    }
    EXPECT_THROW(RemoveBackstitch(doc, 0), ThreadEditError);
}

} // namespace
} // namespace velmora
