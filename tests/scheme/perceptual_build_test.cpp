#include "bench/catalogue_search.h"
#include "scheme/color_science.h"
#include "scheme/dmc_inc.h"
#include "scheme/legend_columns.h"
#include "scheme/perceptual_build.h"
#include "scheme/scheme_builder.h"
#include "scheme/symbol_spread.h"
#include "scheme/thread_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// A fixed generator, so that the test pictures are the same everywhere.
class Noise {
public:
    int Next(int range)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(range));
    }

private:
    std::uint64_t state_ = 12345;
};

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A pencil-and-watercolour drawing on a scanned page: the page is not white but a warm off-white
// of many shades (as a scanner sees paper), with dark strokes and a few washes of colour.
// `isPage` tells, for a picture pixel, whether the artist left it blank.
constexpr int kPageWidth = 400, kPageHeight = 300;

bool DrawnAt(int x, int y)
{
    const bool stroke = (x + 2 * y) % 37 < 2 && x > 60 && x < 340 && y > 40 && y < 260;
    const bool circle = std::hypot(x - 200.0, y - 150.0) < 60.0;
    const bool wash = x > 90 && x < 150 && y > 180 && y < 240;
    return stroke || circle || wash;
}

Bitmap DrawingOnAPage()
{
    Noise noise;
    Bitmap picture(kPageWidth, kPageHeight);
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const int grain = noise.Next(9) - 4;
            Color c = MakeColor(Clamp(246 + grain), Clamp(244 + grain), Clamp(238 + grain));
            if ((x + 2 * y) % 37 < 2 && x > 60 && x < 340 && y > 40 && y < 260)
                c = MakeColor(60 + grain, 58 + grain, 62 + grain);
            else if (std::hypot(x - 200.0, y - 150.0) < 60.0)
                c = MakeColor(Clamp(200 + 3 * grain), Clamp(90 + grain), Clamp(70 + grain));
            else if (x > 90 && x < 150 && y > 180 && y < 240)
                c = MakeColor(Clamp(120 + grain), Clamp(160 + grain), Clamp(210 + grain));
            picture.setPixel(x, y, c);
        }
    }
    return picture;
}

// A storm sky of slate blue and grey-blue clouds, the kind that plain RGB distance dresses in teal.
Bitmap SlateBlueSky()
{
    Noise noise;
    Bitmap picture(300, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const double cloud = 0.5 + 0.5 * std::sin(x / 23.0) * std::cos(y / 17.0);
            const int grain = noise.Next(5) - 2;
            const int r = static_cast<int>(88 + 40 * cloud + y / 10) + grain;
            const int g = static_cast<int>(100 + 38 * cloud + y / 10) + grain;
            const int b = static_cast<int>(128 + 30 * cloud + y / 12) + grain;
            picture.setPixel(x, y, MakeColor(Clamp(r), Clamp(g), Clamp(b)));
        }
    }
    return picture;
}

// A dark storm sky: slate and blue-grey clouds close to black over a pale band at the horizon and
// dark land, the dim desaturated colours where plain CIELAB distance and ΔE00 disagree most about
// which thread is nearest.
Bitmap DarkStormSky()
{
    Noise noise;
    Bitmap picture(300, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const double cloud = 0.5 + 0.5 * std::sin(x / 19.0 + y / 31.0) * std::cos(y / 13.0 - x / 47.0);
            const int grain = noise.Next(7) - 3;
            int r = static_cast<int>(28 + 34 * cloud + y / 6), g = static_cast<int>(34 + 36 * cloud + y / 6),
                b = static_cast<int>(48 + 40 * cloud + y / 7);
            if (y >= 150 && y < 160) { // the light under the clouds
                r += 80;
                g += 82;
                b += 70;
            } else if (y >= 160) { // land
                r = 30 + (x % 23) / 3;
                g = 34 + (x % 17) / 3;
                b = 24;
            }
            picture.setPixel(x, y, MakeColor(Clamp(r + grain), Clamp(g + grain), Clamp(b + grain)));
        }
    }
    return picture;
}

// Stars on black: points of light a few pixels across in the colours of stars, from blue to deep
// orange, each a small share of the stitches but far from every other colour.
Bitmap StarsOnBlack()
{
    Noise noise;
    Bitmap picture(240, 180, MakeColor(4, 4, 6));
    const Color tints[] = {MakeColor(160, 190, 255), MakeColor(255, 255, 255), MakeColor(255, 230, 170),
                           MakeColor(255, 170, 90), MakeColor(255, 120, 80), MakeColor(120, 150, 255)};
    for (int star = 0; star < 160; ++star) {
        const int cx = noise.Next(240), cy = noise.Next(180), size = 1 + noise.Next(3);
        const Color tint = tints[noise.Next(6)];
        const int dim = 40 + noise.Next(60); // per cent
        for (int y = std::max(0, cy - size); y < std::min(180, cy + size); ++y) {
            for (int x = std::max(0, cx - size); x < std::min(240, cx + size); ++x)
                picture.setPixel(x, y, MakeColor(Red(tint) * dim / 100, Green(tint) * dim / 100, Blue(tint) * dim / 100));
        }
    }
    return picture;
}

// A fundus photograph's kind: a red disc, darker to its rim, in a black frame.
constexpr int kDiscSize = 240;

bool InDisc(int x, int y) { return std::hypot(x - kDiscSize / 2.0, y - kDiscSize / 2.0) < kDiscSize * 0.42; }

Bitmap RedDiscOnBlack()
{
    Noise noise;
    Bitmap picture(kDiscSize, kDiscSize, MakeColor(0, 0, 0));
    for (int y = 0; y < kDiscSize; ++y) {
        for (int x = 0; x < kDiscSize; ++x) {
            if (!InDisc(x, y))
                continue;
            const double rim = std::hypot(x - kDiscSize / 2.0, y - kDiscSize / 2.0) / (kDiscSize * 0.42);
            const int grain = noise.Next(9) - 4;
            picture.setPixel(x, y, MakeColor(Clamp(static_cast<int>(225 - 80 * rim) + grain),
                                             Clamp(static_cast<int>(110 - 70 * rim) + grain),
                                             Clamp(static_cast<int>(60 - 40 * rim) + grain)));
        }
    }
    return picture;
}

// A smooth spectrum, for the properties every scheme must have.
Bitmap Spectrum()
{
    Bitmap picture(256, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 256; ++x)
            picture.setPixel(x, y, MakeColor(x, (x * y) / 128, 255 - x / 2 - y / 2));
    }
    return picture;
}

SchemeRequest PerceptualRequest(int width, int height, int colors, bool dithering)
{
    SchemeRequest request{width, height, colors, DefaultSymbolTexts(colors), dithering};
    request.perceptual = true;
    return request;
}

struct PictureCase {
    const char* name;
    std::function<Bitmap()> picture;
    int width, height, colors;
};

const std::vector<PictureCase>& Pictures()
{
    static const std::vector<PictureCase> cases = {
        {"drawing on a page, 80 wide, 10 threads", DrawingOnAPage, 80, 60, 10},
        {"drawing on a page, 160 wide, 30 threads", DrawingOnAPage, 160, 120, 30},
        {"slate-blue sky, 80 wide, 10 threads", SlateBlueSky, 80, 53, 10},
        {"slate-blue sky, 120 wide, 60 threads", SlateBlueSky, 120, 80, 60},
        {"spectrum enlarged, 300 wide, 60 threads", Spectrum, 300, 50, 60},
        {"spectrum, 2 threads", Spectrum, 40, 20, 2},
        {"one off-white colour", [] { return Bitmap(30, 20, MakeColor(250, 250, 247)); }, 30, 20, 10},
    };
    return cases;
}

int LegendCount(const CellTable& legend)
{
    int total = 0;
    for (int row = 1; row < legend.rows(); ++row) {
        const std::string count = legend.text(LegendColumn::Count, row);
        if (!count.empty())
            total += std::stoi(count);
    }
    return total;
}

TEST(PerceptualBuild, EveryStitchHasALegendThreadAndTheCountsAddUp)
{
    for (const PictureCase& c : Pictures()) {
        for (const bool dithering : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dithering ? ", dithered" : ""));
            SchemeEngine engine;
            const SchemeDocument document =
                engine.BuildScheme(c.picture(), PerceptualRequest(c.width, c.height, c.colors, dithering));
            EXPECT_EQ(LegendCount(document.legend), c.width * c.height);
            EXPECT_LE(engine.Reduction.PaletteSize, c.colors);
            // Reading the chart back through the legend throws for a symbol no row has, and must
            // give the scheme's own picture.
            EXPECT_EQ(MappedPicture(document.chart, document.legend), document.picture);
            int threads = 0;
            for (const int used : engine.DMCUsed)
                threads += used;
            EXPECT_EQ(threads, engine.Reduction.PaletteSize); // no thread twice
            if (c.colors == 10 && c.width == 30) { // the one colour is the cloth: White, every cell empty
                EXPECT_EQ(MappedPicture(document.chart, document.legend), Bitmap(30, 20, kWhite));
            }
        }
    }
}

TEST(PerceptualBuild, GivesTheSameSchemeTwice)
{
    for (const PictureCase& c : Pictures()) {
        for (const bool dithering : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dithering ? ", dithered" : ""));
            const SchemeRequest request = PerceptualRequest(c.width, c.height, c.colors, dithering);
            SchemeEngine first, second;
            const SchemeDocument a = first.BuildScheme(c.picture(), request);
            second.BuildScheme(Spectrum(), request); // an earlier build leaves nothing behind
            const SchemeDocument b = second.BuildScheme(c.picture(), request);
            EXPECT_EQ(a.picture, b.picture);
            EXPECT_EQ(a.chart, b.chart);
            EXPECT_EQ(a.legend, b.legend);
        }
    }
}

TEST(PerceptualBuild, KeepsTheBlankPageAsWhiteCloth)
{
    for (const PictureCase& c : Pictures()) {
        if (!std::string_view(c.name).starts_with("drawing on a page"))
            continue;
        for (const bool dithering : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dithering ? ", dithered" : ""));
            SchemeEngine engine;
            const SchemeDocument document =
                engine.BuildScheme(DrawingOnAPage(), PerceptualRequest(c.width, c.height, c.colors, dithering));
            EXPECT_EQ(document.legend.text(LegendColumn::Name, 1), "White");
            // Stitches whose whole footprint is blank page.
            int page = 0, empty = 0;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    bool blank = true;
                    for (int sy = y * kPageHeight / c.height; blank && sy < (y + 1) * kPageHeight / c.height; ++sy) {
                        for (int sx = x * kPageWidth / c.width; blank && sx < (x + 1) * kPageWidth / c.width; ++sx)
                            blank = !DrawnAt(sx, sy);
                    }
                    if (!blank)
                        continue;
                    ++page;
                    empty += document.chart.text(x + 1, y + 1).empty() ? 1 : 0;
                }
            }
            ASSERT_GT(page, c.width * c.height / 2);
            EXPECT_GE(empty, page * 95 / 100) << empty << " of " << page << " page stitches empty";
        }
    }
}

TEST(PerceptualBuild, DressesAGreyBlueSkyInNoGreenOrTeal)
{
    for (const int colors : {10, 30, 60}) {
        SCOPED_TRACE(std::to_string(colors) + " threads");
        SchemeEngine engine;
        engine.BuildScheme(SlateBlueSky(), PerceptualRequest(80, 53, colors, false));
        for (const int dmc : engine.Reduction.PaletteDMC) {
            // Greens and teals lie at hue angles of 100° to 230°, the sky's blues at 250° to 290°;
            // greys have no hue to speak of.
            const Lab lab = CatalogueLabs()[static_cast<std::size_t>(dmc)];
            const double hue = std::atan2(lab.b, lab.a) * 180.0 / 3.14159265358979;
            const bool greenOrTeal = std::hypot(lab.a, lab.b) > 6.0 && hue > 100.0 && hue < 230.0;
            EXPECT_FALSE(greenOrTeal) << DMCTable[static_cast<std::size_t>(dmc)].Name << " at hue " << hue;
        }
    }
}

// Error diffusion mixes the threads it has, so a dithered build spreads its palette outward; a
// colour spread out of what light can be (black given the chroma of a red moving away from it)
// has no thread, and the thread nearest to it would fleck a black frame with colour.
TEST(PerceptualBuild, KeepsABlackFrameBlackWhenDithered)
{
    for (const int colors : {10, 30}) {
        SCOPED_TRACE(std::to_string(colors) + " threads");
        constexpr int kStitches = 80;
        SchemeEngine engine;
        const SchemeDocument document =
            engine.BuildScheme(RedDiscOnBlack(), PerceptualRequest(kStitches, kStitches, colors, true));
        int frame = 0, black = 0;
        for (int y = 0; y < kStitches; ++y) {
            for (int x = 0; x < kStitches; ++x) {
                const int scale = kDiscSize / kStitches;
                bool outside = true;
                for (int sy = y * scale - scale; outside && sy < (y + 2) * scale; ++sy) {
                    for (int sx = x * scale - scale; outside && sx < (x + 2) * scale; ++sx)
                        outside = !InDisc(sx, sy);
                }
                if (!outside)
                    continue;
                ++frame;
                const Lab lab = ColorToLab(document.picture.pixel(x, y) & 0xFFFFFF);
                black += lab.L < 12 && std::hypot(lab.a, lab.b) < 8 ? 1 : 0;
            }
        }
        ASSERT_GT(frame, kStitches * kStitches / 5);
        EXPECT_EQ(black, frame) << black << " of " << frame << " frame stitches black";
    }
}

double MeanDeltaE(const Bitmap& x, const Bitmap& y)
{
    double sum = 0;
    for (std::size_t i = 0; i < x.pixels().size(); ++i)
        sum += DeltaE2000(ColorToLab(x.pixels()[i] & 0xFFFFFF), ColorToLab(y.pixels()[i] & 0xFFFFFF));
    return sum / static_cast<double>(x.pixels().size());
}

// Pictures on which the thread choice has gone wrong.
const std::vector<PictureCase>& ChoiceCases()
{
    static const std::vector<PictureCase> cases = {
        {"dark storm sky, 30 threads", DarkStormSky, 60, 40, 30},
        {"stars on black, 10 threads", StarsOnBlack, 80, 60, 10},
        {"stars on black, 30 threads", StarsOnBlack, 80, 60, 30},
        {"slate-blue sky, 30 threads", SlateBlueSky, 60, 40, 30},
        {"spectrum, 30 threads", Spectrum, 64, 32, 30},
    };
    return cases;
}

// Every stitch of a build without dithering takes, of the scheme's threads, the one nearest to it
// by ΔE00 (the mean within a fifth of a per cent): the few threads ΔE00 weighs for a colour are the
// right ones, also among dim and greyish colours, which plain CIELAB distance orders otherwise.
TEST(PerceptualBuild, MatchesEveryStitchToItsNearestThread)
{
    for (const PictureCase& c : ChoiceCases()) {
        SCOPED_TRACE(c.name);
        SchemeEngine engine;
        const SchemeDocument document = engine.BuildScheme(c.picture(), PerceptualRequest(c.width, c.height, c.colors, false));
        const Bitmap working = PerceptualWorkingPicture(c.picture(), c.width, c.height);
        const double built = MeanDeltaE(document.picture, working);
        const double nearest = Catalogue(working).Cost(LegendThreads(document.legend));
        EXPECT_LE(built, nearest * 1.002) << built << " against " << nearest;
    }
}

// The threads chosen come within a few per cent of the best choice of as many catalogue threads
// that a search of every swap of a thread for another finds (k-medoids from threads added one by
// one, each the one that lowers the mean ΔE00 most): the choice also finds threads for a few
// stitches far from all the others, such as stars.
TEST(PerceptualBuild, ChoosesThreadsNearlyAsWellAsAFullSearch)
{
    for (const PictureCase& c : ChoiceCases()) {
        SCOPED_TRACE(c.name);
        SchemeEngine engine;
        const SchemeDocument document = engine.BuildScheme(c.picture(), PerceptualRequest(c.width, c.height, c.colors, false));
        const Catalogue catalogue(PerceptualWorkingPicture(c.picture(), c.width, c.height));
        const std::vector<int> built = LegendThreads(document.legend);
        const double best = catalogue.Cost(catalogue.KMedoids(catalogue.Greedy(built.size())));
        const double ours = catalogue.Cost(built);
        EXPECT_LE(ours, best * 1.02) << ours << " against " << best;
    }
}

} // namespace
} // namespace velmora
