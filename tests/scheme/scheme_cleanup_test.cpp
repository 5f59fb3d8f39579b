/*
 * Tests the scheme clean-up passes on small charts drawn as letter grids: confetti removal,
 * merging of threads with few stitches, removal of unused legend rows, the combined CleanUpScheme
 * and the share of lone stitches. Each letter stands for a thread through kThreads, and Scheme
 * builds a document from the grid. Rows and LegendLetters read the chart and the legend back in
 * the same letters, so each expected result is written the way its input is. RunAndUndo wraps one
 * pass: it snapshots the document, runs the pass, checks consistency, records the rows, undoes the
 * returned edits and requires the document to match the snapshot cell for cell. Other tests check
 * that a refused pass leaves the document untouched and that a chart built from a photo loses
 * every lone stitch.
 */
#include "scheme/scheme_cleanup.h"

#include "letter_scheme.h"

#include "picture/picture_loader.h"
#include "scheme/thread_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using test::Dmc;
using test::ExpectConsistent;
using test::Scheme;
using test::Snapshot;

// 666 is a bright red, 321 a darker one; 310 is black; White and B5200 share one colour.
const std::map<char, const char*> kThreads = {{'.', "White"}, {'r', "321"}, {'o', "666"}, {'k', "310"},
                                              {'b', "797"},   {'w', "B5200"}, {'x', "3799"}};

// One colour-distance function shared by the direct calls of the passes below; CleanUpScheme takes
// no distance argument and, as the perceptual test shows, weighs colours by the document's request
// instead.
const ColourDistanceFunction kRgb = SchemeColourDistance({});

// The letters of the chart, read back through kThreads.
std::vector<std::string> Rows(const SchemeDocument& doc)
{
    // Inverse of kThreads, keyed by thread code; the at() below throws for a stitch in a thread
    // kThreads does not name, so such a chart fails the test instead of producing a blank letter.
    std::map<int, char> letterOf;
    for (const auto& [letter, name] : kThreads)
        letterOf[Dmc(name)] = letter;
    std::vector<std::string> rows;
    // The chart table is two rows and one column larger than the stitch grid, so these bounds
    // visit exactly the stitch cells, and the result has as many strings as the input grid had.
    for (int y = 0; y < doc.chart.rows() - 2; ++y) {
        rows.emplace_back();
        for (int x = 0; x < doc.chart.columns() - 1; ++x)
            rows.back() += letterOf.at(ThreadOfStitch(doc, x, y));
    }
    return rows;
}

// The threads the legend lists, by letter, light to dark.
std::string LegendLetters(const SchemeDocument& doc)
{
    std::map<int, char> letterOf;
    for (const auto& [letter, name] : kThreads)
        letterOf[Dmc(name)] = letter;
    std::string letters;
    // SchemeThreads lists rows light to dark, so the letters come out in that order rather than in
    // kThreads order.
    for (const LegendEntry& entry : SchemeThreads(doc))
        letters += letterOf.at(entry.dmc);
    return letters;
}

// Runs `pass`, checks that the scheme is consistent and that the undo gives back the scheme cell
// for cell; the rows after the pass are returned.
template <class Pass>
std::vector<std::string> RunAndUndo(SchemeDocument& doc, Pass&& pass)
{
    // Taken before the pass so that undoing the returned edits can be checked against it.
    const Snapshot before(doc);
    const std::vector<StitchEdit> edits = pass(doc);
    ExpectConsistent(doc);
    // Read before the undo, which would otherwise give back the input rows.
    const std::vector<std::string> rows = Rows(doc);
    UndoStitchEdits(doc, edits);
    before.ExpectSame(doc);
    return rows;
}

// A lone stitch or a small group takes a neighbouring thread; the cases also show that straight
// runs survive the pass.
TEST(SchemeCleanup, ConfettiTakesTheNearestThreadAround)
{
    struct Case {
        const char* name;
        // The largest group, in stitches, that counts as confetti; the range test shows 0 and
        // negative values are refused.
        int largest;
        std::vector<std::string> rows, expected;
        std::optional<Color> source = std::nullopt; // the source picture, all of one colour
    };
    // Worked example: in the first case the lone 'o' (666) touches 'r' (321) and 'k' (310), and
    // 666 is nearer 321, so it becomes 'r'; given a near-black source picture, the same stitch
    // takes 'k'. Straight runs along a row, a column or either diagonal stay at any M, while a
    // bent group of three goes with M=3.
    const std::vector<Case> cases = {
        {"a lone stitch takes the neighbour's thread nearest its own colour", 1,
         {"rrrkk", "rrokk", "rrrkk"}, {"rrrkk", "rrrkk", "rrrkk"}},
        {"... or nearest the source picture there", 1,
         {"rrrkk", "rrokk", "rrrkk"}, {"rrrkk", "rrkkk", "rrrkk"}, Color{0x101010}},
        {"a diagonal line stays", 1, {"k....", ".k...", "..k..", "...k."}, {"k....", ".k...", "..k..", "...k."}},
        {"a line a stitch wide stays", 1, {".....", "kkkkk", "....."}, {".....", "kkkkk", "....."}},
        {"a 2-stitch island stays with M=1", 1, {"rrrr", "rkkr", "rrrr"}, {"rrrr", "rkkr", "rrrr"}},
        {"... and goes with M=2", 2, {"rrrr", "rkkr", "rrrr"}, {"rrrr", "rrrr", "rrrr"}},
        {"a line of three stays with M=3", 3, {"rrrrr", "rkkkr", "rrrrr"}, {"rrrrr", "rkkkr", "rrrrr"}},
        {"... upright", 5, {"rrr", "rkr", "rkr", "rkr", "rrr"}, {"rrr", "rkr", "rkr", "rkr", "rrr"}},
        {"... on a diagonal", 3, {"rrrrr", "rkrrr", "rrkrr", "rrrkr", "rrrrr"},
         {"rrrrr", "rkrrr", "rrkrr", "rrrkr", "rrrrr"}},
        {"... on the other diagonal, from the chart's edge", 3, {"rrrrk", "rrrkr", "rrkrr", "rrrrr"},
         {"rrrrk", "rrrkr", "rrkrr", "rrrrr"}},
        {"... long, with M=20", 20, {"rrrrrrr", "rrrrrrr", "rkkkkkr", "rrrrrrr", "rrrrrrr"},
         {"rrrrrrr", "rrrrrrr", "rkkkkkr", "rrrrrrr", "rrrrrrr"}},
        {"a bent group of three is no line: it goes", 3, {"rrrr", "rkkr", "rkrr", "rrrr"},
         {"rrrr", "rrrr", "rrrr", "rrrr"}},
        {"a corner stitch looks at its three neighbours", 1, {"kbbb", "rrbb", "rrbb"}, {"bbbb", "rrbb", "rrbb"}},
        {"between equally near threads, the first in the catalogue", 1,
         {"ww...", "wwr..", "ww..."}, {"ww...", "ww...", "ww..."}},
        {"... whichever side it is on", 1, {"...ww", "..rww", "...ww"}, {"...ww", "...ww", "...ww"}},
        {"a lone stitch on the cloth becomes cloth", 1, {".....", "..k..", "....."}, {".....", ".....", "....."}},
        {"a hole in the cloth is filled", 1, {"kkk", "k.k", "kkk"}, {"kkk", "kkk", "kkk"}},
        {"a lone stitch joins a lone neighbour, and the pair stays with M=1", 1,
         {".....", ".ko..", "....."}, {".....", ".oo..", "....."}},
        {"... and goes with M=2, taken again", 2, {".....", ".ko..", "....."}, {".....", ".....", "....."}},
        {"no confetti: nothing changes", 1, {"..rr", "..rr", "kkbb", "kkbb"}, {"..rr", "..rr", "kkbb", "kkbb"}},
        {"one thread everywhere", 20, {"kkk", "kkk"}, {"kkk", "kkk"}},
        {"a chart one row high", 1, {"kkrkk"}, {"kkkkk"}},
        {"a chart one stitch wide", 1, {"k", "k", "r", "k", "k"}, {"k", "k", "k", "k", "k"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemeDocument doc = Scheme(c.rows, kThreads);
        Bitmap source;
        // Without a source the Bitmap stays default-constructed, and the pass chooses by the
        // stitch's own thread colour; with one it is the chart's size in a single colour.
        if (c.source)
            source = Bitmap(static_cast<int>(c.rows.front().size()), static_cast<int>(c.rows.size()), *c.source);
        EXPECT_EQ(RunAndUndo(doc, [&](SchemeDocument& d) { return RemoveConfetti(d, c.largest, source, kRgb); }),
                  c.expected);
    }
}

// White is nearer 797 than 321 in RGB, and nearer 321 by ΔE00: a hole in the cloth between the
// two is filled as the build that made the scheme weighs colours.
TEST(SchemeCleanup, ThePerceptualBuildsSchemesWeighColoursByDeltaE)
{
    // Same chart both times; only the request's perceptual flag differs, and with it the thread
    // that fills the White hole at the middle of the left column.
    for (const bool perceptual : {false, true}) {
        SchemeDocument doc = Scheme({"rrbb", "r.bb", "rrbb"}, kThreads);
        doc.request.perceptual = perceptual;
        // The unused-row pass is off and no merge count is given, so the confetti pass with groups
        // of one is what fills the hole.
        CleanUpScheme(doc, {false, 0, 1}, {});
        EXPECT_EQ(Rows(doc)[1], perceptual ? "rrbb" : "rbbb");
    }
}

// When confetti takes a thread's last stitch, its legend row goes too, unless a backstitch line
// still uses that thread.
TEST(SchemeCleanup, ConfettiThatEmptiesAThreadTakesItsRow)
{
    SchemeDocument doc = Scheme({".....", "..k..", "....."}, {{'.', "White"}, {'k', "310"}});
    // The lone 310 stitch on the cloth becomes White, leaving 310 with no stitches.
    RemoveConfetti(doc, 1, {}, kRgb);
    EXPECT_EQ(SchemeThreads(doc).size(), 1u);
    // Its line of backstitch keeps the row.
    doc = Scheme({".....", "..k..", "....."}, {{'.', "White"}, {'k', "310"}});
    // A backstitch line in 310; after the same pass the legend keeps both rows.
    doc.backstitches.push_back({Dmc("310"), 0, 0, 1, 1});
    RemoveConfetti(doc, 1, {}, kRgb);
    EXPECT_EQ(SchemeThreads(doc).size(), 2u);
}

// Threads with fewer than `fewest` stitches are merged into the neighbouring thread nearest in
// colour. Example: 'o' has two stitches, so K=3 merges it into 'r' while K=2 keeps it.
TEST(SchemeCleanup, SmallThreadsMergeIntoTheirNearestNeighbours)
{
    struct Case {
        const char* name;
        int fewest;
        std::vector<std::string> rows, expected;
        // Compared with LegendLetters taken inside the pass, before the undo restores the removed
        // rows.
        std::string legend; // threads left, light to dark
    };
    // In the chained case, 'o' (2) and 'r' (1) both fall under K=4 and both end up as 'k'. White
    // keeps its row at any K, and a thread alone on the chart has nowhere to merge.
    const std::vector<Case> cases = {
        {"under K: into the neighbour nearest in colour", 3, {"rrrkk", "rrook", "rrrkk"}, {"rrrkk", "rrrrk", "rrrkk"},
         "rk"},
        {"at K: stays", 2, {"rrrkk", "rrook", "rrrkk"}, {"rrrkk", "rrook", "rrrkk"}, "ork"},
        {"from the edge inwards", 10, {"rrrrr", "rooor", "rooor", "rooor", "rrrrr"},
         {"rrrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"}, "r"},
        {"a thread still under K after another merge is merged in turn", 4, {"kkkkkk", "kkoork", "kkkkkk"},
         {"kkkkkk", "kkkkkk", "kkkkkk"}, "k"},
        {"between equally near threads, the first in the catalogue", 2, {"ww...", "wwr..", "ww..."},
         {"ww...", "ww...", "ww..."}, ".w"},
        {"White, the cloth, is never merged away", 5, {"kkkk", "k..k", "kkkk"}, {"kkkk", "k..k", "kkkk"}, ".k"},
        {"a thread alone on the chart stays", 100, {"kkk", "kkk"}, {"kkk", "kkk"}, "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row of kThreads: those the chart does not draw leave with the merged ones.
        SchemeDocument doc = Scheme(c.rows, kThreads);
        std::string legend;
        EXPECT_EQ(RunAndUndo(doc,
                             [&](SchemeDocument& d) {
                                 // The legend is read here because RunAndUndo undoes the pass
                                 // before returning.
                                 auto edits = MergeSmallThreads(d, c.fewest, kRgb);
                                 legend = LegendLetters(d);
                                 return edits;
                             }),
                  c.expected);
        EXPECT_EQ(legend, c.legend);
    }
    // Rows that draw backstitch stay, merged away (666) or never on the chart (3799).
    SchemeDocument doc = Scheme({"rrrkk", "rrook", "rrrkk"}, kThreads);
    doc.backstitches = {{Dmc("666"), 0, 0, 5, 3}, {Dmc("3799"), 0, 3, 5, 0}};
    MergeSmallThreads(doc, 3, kRgb);
    // Light to dark: 666 and 3799 keep their rows only because backstitch lines use them, while
    // White, B5200 and 797 leave.
    EXPECT_EQ(LegendLetters(doc), "orxk");
}

// RemoveUnusedThreads drops legend rows whose threads draw no cross and no backstitch.
TEST(SchemeCleanup, UnusedRowsLeaveUnlessTheyDrawBackstitch)
{
    SchemeDocument doc = Scheme({"rrkk", "rrkk"}, kThreads);
    // Before the pass, all seven kThreads rows are listed, light to dark.
    EXPECT_EQ(LegendLetters(doc), ".wobrxk");
    std::string legend;
    RunAndUndo(doc, [&](SchemeDocument& d) {
        auto edits = RemoveUnusedThreads(d);
        legend = LegendLetters(d);
        // Row 1, White's place, stays in the table with an empty name cell, and SchemeThreads no
        // longer lists it.
        EXPECT_EQ(d.legend.text(LegendColumn::Name, 1), ""); // White's row stays, empty
        return edits;
    });
    EXPECT_EQ(legend, "rk");

    // A line in 3799, a thread with no crosses, is enough to keep its row in the next run.
    doc.backstitches.push_back({Dmc("3799"), 0, 0, 4, 2});
    RunAndUndo(doc, [&](SchemeDocument& d) {
        auto edits = RemoveUnusedThreads(d);
        legend = LegendLetters(d);
        return edits;
    });
    EXPECT_EQ(legend, "rxk");

    // Every row here has stitches, and there is no White row, so the pass has nothing to do and
    // returns no edits.
    doc = Scheme({"rrkk", "rrkk"}, {{'r', "321"}, {'k', "310"}});
    EXPECT_TRUE(RemoveUnusedThreads(doc).empty());
}

// Counts below 1 or above the limits are refused with ThreadEditError, and the document is left as
// it was.
TEST(SchemeCleanup, PassesRefuseCountsOutOfRange)
{
    SchemeDocument doc = Scheme({"rrkk", "rrok"}, kThreads);
    const Snapshot before(doc);
    for (const int fewest : {0, -1, kMaxFewestStitches + 1})
        EXPECT_THROW(MergeSmallThreads(doc, fewest, kRgb), ThreadEditError) << fewest;
    for (const int largest : {0, -1, kMaxConfettiGroup + 1})
        EXPECT_THROW(RemoveConfetti(doc, largest, {}, kRgb), ThreadEditError) << largest;
    // All passes chosen: the refusal of the last gives back what the first ones did.
    EXPECT_THROW(CleanUpScheme(doc, {true, 2, kMaxConfettiGroup + 1}, {}), ThreadEditError);
    // Nothing that the earlier passes of the refused CleanUpScheme did survives the throw.
    before.ExpectSame(doc);
}

// A stitch whose symbol no legend row has, of one byte or a longer text: the passes name it and
// change nothing.
TEST(SchemeCleanup, AStitchOfNoRowIsRefused)
{
    // Both symbols are absent from every legend row; the trace notes their length in bytes.
    for (const char* symbol : {"\x01", "\x01\x02"}) {
        SCOPED_TRACE(static_cast<int>(std::string(symbol).size()));
        SchemeDocument doc = Scheme({"rrkk", "rrok", "rrkk"}, kThreads);
        // Table coordinates, column 4 and row 2, which is the cell the expected message names.
        doc.chart.setText(4, 2, symbol);
        const Snapshot before(doc);
        try {
            CleanUpScheme(doc, {true, 2, 1}, {});
            ADD_FAILURE() << "no refusal";
        } catch (const ThreadEditError& e) {
            EXPECT_NE(std::string(e.what()).find("column, row 4, 2"), std::string::npos) << e.what();
        }
        before.ExpectSame(doc);
        // SingleStitchShare refuses the same stitch rather than counting it.
        EXPECT_THROW(SingleStitchShare(doc), ThreadEditError);
    }
}

// A cell counts as single when none of the eight cells around it, diagonals included, has its
// thread. The diagonal line therefore scores 0. In "kkrkb", 'r', the second 'k' and 'b' are
// single, giving 3/5.
TEST(SchemeCleanup, SingleStitchShareCountsCellsWithNoNeighbourOfTheirThread)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        double share;
    };
    // In the third case, the 'k' in the corner and the '.' in the bottom row are the only single
    // cells among 20, giving 2/20.
    const std::vector<Case> cases = {
        {"checkerboard of four threads", {"rkrk", "bobo", "rkrk", "bobo"}, 1.0},
        {"bands", {"..rr", "..rr", "kkbb"}, 0.0},
        {"a lone stitch and a lone hole", {"k....", ".....", "kkkkk", "kk.kk"}, 2.0 / 20},
        {"a diagonal line", {"k...", ".k..", "..k."}, 0.0},
        {"one row", {"kkrkb"}, 3.0 / 5},
        {"one column", {"k", "k", "r"}, 1.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(SingleStitchShare(Scheme(c.rows, kThreads)), c.share);
    }
}

TEST(SchemeCleanup, CleanUpSchemeReportsEachPass)
{
    SchemeDocument doc = Scheme({"rrrkk", "rrook", "rrrkk", "rkrrr"}, kThreads);
    const Snapshot before(doc);
    // Options: unused rows on, merge below 3 stitches, confetti groups of one; passes come back in
    // that order.
    const CleanupResult result = CleanUpScheme(doc, {true, 3, 1}, {});
    ExpectConsistent(doc);
    EXPECT_EQ(Rows(doc), (std::vector<std::string>{"rrrkk", "rrrrk", "rrrkk", "rrrrr"}));
    // Unused: White, B5200, 797 and 3799 leave. Fewest: 666's two stitches go to 321. Confetti:
    // the lone 310 of the last row joins 321.
    EXPECT_EQ(result.passes[0].stitches, 0);
    // Each of the four rows the unused pass removed is also counted as changed.
    EXPECT_EQ(result.passes[0].rowsRemoved, 4);
    EXPECT_EQ(result.passes[0].rowsChanged, 4);
    // 666's two stitches move to 321, so 666 is removed and both 666 and 321 count as changed; the
    // confetti pass then changes 310 and 321.
    EXPECT_EQ(result.passes[1].stitches, 2);
    EXPECT_EQ(result.passes[1].rowsRemoved, 1);
    EXPECT_EQ(result.passes[1].rowsChanged, 2);
    EXPECT_EQ(result.passes[2].stitches, 1);
    EXPECT_EQ(result.passes[2].rowsRemoved, 0);
    EXPECT_EQ(result.passes[2].rowsChanged, 2);
    // result.edits holds the edits of all three passes, and undoing them restores the input.
    UndoStitchEdits(doc, result.edits);
    before.ExpectSame(doc);
}

// A real chart: a photo mapped with error diffusion, rich in confetti.
TEST(SchemeCleanup, ARealChartIsLeftWithoutConfettiAndUndoesCellForCell)
{
    const Bitmap photo =
        LoadPicture(std::filesystem::path(VELMORA_CORPUS_DIR) / "photos" / "photo-cat-chelsea-451x300.jpg");
    // A 90×60 chart of up to 30 threads, built with the last request flag set.
    SchemeDocument doc = SchemeEngine().BuildScheme(photo, MakeSchemeRequest(photo, {90, 60, 30, {}, true}));
    // The photo reduced to the chart's size, so that the confetti pass can compare each lone
    // stitch with the picture under it.
    const Bitmap source = WorkingPicture(photo, 90, 60);
    const Snapshot before(doc);
    const double share = SingleStitchShare(doc);
    // Precondition: more than 5% of the built chart's cells are single, so the pass has work to
    // do.
    EXPECT_GT(share, 0.05);
    const CleanupResult result = CleanUpScheme(doc, {true, 20, 1}, source);
    ExpectConsistent(doc);
    // Confetti groups of one are all absorbed, so afterwards no cell is single.
    EXPECT_EQ(SingleStitchShare(doc), 0.0);
    EXPECT_GT(result.passes[2].stitches, 0);
    UndoStitchEdits(doc, result.edits);
    before.ExpectSame(doc);

    // Alone, the fewest-stitches pass leaves no row but White's under 20 crosses, empty ones
    // included, where the build left some.
    const auto under20 = [&] {
        std::vector<int> under;
        for (const LegendEntry& thread : SchemeThreads(doc)) {
            if (thread.dmc != kDmcWhite && thread.stitches < 20)
                under.push_back(thread.dmc);
        }
        return under;
    };
    // The build left some such threads, so the check after merging is not trivially true.
    EXPECT_FALSE(under20().empty());
    const std::vector<StitchEdit> merged = MergeSmallThreads(doc, 20, kRgb);
    ExpectConsistent(doc);
    EXPECT_EQ(under20(), std::vector<int>{});
    UndoStitchEdits(doc, merged);
    before.ExpectSame(doc);
}

} // namespace
} // namespace velmora
