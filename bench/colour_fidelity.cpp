// Measures how near a scheme's colours come to its picture: the mean CIEDE2000 (ΔE00) of every
// stitch's thread colour to the picture averaged down, in linear light, to one pixel per stitch,
// for the default build and the perceptual one, beside a near-optimal choice of catalogue
// threads computed here, offline, for the comparison. With dithering, colours are judged as the
// eye mixes neighbouring stitches: both pictures blurred by a Gaussian of one stitch first.
//
// The near-optimal choice is a k-medoids search over the catalogue: every thread is tried against
// every free catalogue thread, each swap that lowers the mean ΔE00 (stitches matched to their
// nearest chosen thread by ΔE00) is kept, until no swap pays. It is a local optimum of the whole
// swap neighbourhood, too slow for a build; it starts twice, from the perceptual build's threads
// and from threads added one at a time, each the one that lowers the mean most, and the better
// end is taken, so that the measure hardly depends on the build it judges.
//
// Usage: colour_fidelity [--tuned | --held-out] [PICTURE…]
// Without pictures it measures the corpus (bench/fidelity/README.md): the pictures the perceptual
// build's constants were tuned on, or only those (--tuned), or only the third kept out of any
// tuning (--held-out).
#include "bench/catalogue_search.h"
#include "scheme/area_average.h"
#include "scheme/color_science.h"
#include "scheme/dmc_inc.h"
#include "scheme/lab_palette.h"
#include "scheme/legend_columns.h"
#include "picture/picture_loader.h"
#include "scheme/scheme_builder.h"
#include "scheme/symbol_spread.h"
#include "scheme/thread_choice.h"
#include "scheme/thread_match.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

constexpr int kWidths[] = {80, 200};
constexpr int kThreadCounts[] = {10, 30, 60};

struct CorpusPicture {
    const char* path; // under the test corpus, or under bench/fidelity for a name without a folder
    bool heldOut;
};

// The held-out third was chosen before any tuning on this corpus and is kept out of it.
const CorpusPicture kCorpus[] = {
    {"photos/photo-astronaut-512x512.jpg", false},
    {"photos/photo-cat-chelsea-451x300.jpg", false},
    {"photos/landscape-dune-1680x1050.jpg", false},
    {"photos/large-greenmeadow-1280x1024.jpg", false},
    {"photos/photo-rocket-640x427.jpg", false},
    {"photos/photo-nightshot-192x144.bmp", false},
    {"photos/cartoon-imagemagick-logo-640x480.jpg", false},
    {"photos/flat-horse-silhouette-400x328.jpg", false},
    {"jpeg/jpg-baseline-422-coffee-600x400.jpg", false},
    {"stars-synthetic-480x360.png", false},
    {"storm-sky-600x400.jpg", false},
    {"skin-astronaut-face-120x136.jpg", false},
    {"text-page-synthetic-400x520.png", false},
    {"flower-yellow-600x375.jpg", false},
    {"stars-hubble-deep-field-500x436.jpg", true},
    {"retina-fundus-480x480.jpg", true},
    {"logo-scikit-image-400x400.png", true},
    {"foliage-ladybird-600x375.jpg", true},
    {"sky-gradient-synthetic-480x320.png", true},
    {"microscopy-ihc-400x400.jpg", true},
    {"sprite-pixel-art-synthetic-192x192.png", true},
};

std::vector<Lab> Labs(const Bitmap& picture)
{
    std::vector<Lab> labs;
    labs.reserve(picture.pixels().size());
    for (const Color c : picture.pixels())
        labs.push_back(ColorToLab(c & 0xFFFFFF));
    return labs;
}

double MeanDeltaE(const std::vector<Lab>& x, const std::vector<Lab>& y)
{
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += DeltaE2000(x[i], y[i]);
    return sum / static_cast<double>(x.size());
}

// A Gaussian of σ = 1 stitch over linear light, the edges repeated: the colour a patch of
// stitches gives from a distance.
std::vector<Lab> Blurred(const Bitmap& picture)
{
    constexpr int kRadius = 3;
    float weights[2 * kRadius + 1];
    float total = 0;
    for (int k = -kRadius; k <= kRadius; ++k)
        total += weights[k + kRadius] = std::exp(-0.5F * static_cast<float>(k * k));
    for (float& w : weights)
        w /= total;
    const int width = picture.width(), height = picture.height();
    std::vector<float> light(static_cast<std::size_t>(width * height) * 3), pass(light.size());
    for (std::size_t i = 0; i < picture.pixels().size(); ++i) {
        const Color c = picture.pixels()[i];
        light[3 * i] = SrgbToLinear(Red(c));
        light[3 * i + 1] = SrgbToLinear(Green(c));
        light[3 * i + 2] = SrgbToLinear(Blue(c));
    }
    auto blur = [&](const std::vector<float>& from, std::vector<float>& to, bool along) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    float sum = 0;
                    for (int k = -kRadius; k <= kRadius; ++k) {
                        const int sx = along ? std::clamp(x + k, 0, width - 1) : x;
                        const int sy = along ? y : std::clamp(y + k, 0, height - 1);
                        sum += weights[k + kRadius] * from[3 * static_cast<std::size_t>(sy * width + sx) + ch];
                    }
                    to[3 * static_cast<std::size_t>(y * width + x) + ch] = sum;
                }
            }
        }
    };
    blur(light, pass, true);
    blur(pass, light, false);
    std::vector<Lab> labs(picture.pixels().size());
    for (std::size_t i = 0; i < labs.size(); ++i)
        labs[i] = LinearToLab(light[3 * i], light[3 * i + 1], light[3 * i + 2]);
    return labs;
}

// Whether the perceptual build takes part of the picture for a page that stays White cloth, as
// it decides it.
bool FindsAPage(const Bitmap& averaged, int threads)
{
    std::map<Color, int> histogram;
    for (const Color c : averaged.pixels())
        ++histogram[c & 0xFFFFFF];
    std::vector<Color> colours;
    std::vector<int> counts;
    std::vector<Lab> labs;
    for (const auto& [color, count] : histogram) {
        colours.push_back(color);
        counts.push_back(count);
        labs.push_back(ColorToLab(color));
    }
    return PageEntry(LabPalette(GatherColours(colours, counts, labs), threads)) >= 0;
}

// The mean ΔE00 of the near-optimal choice of as many threads as the perceptual build's scheme
// has. Where the build leaves a page as White cloth, the choice is held to the same: the stitches
// the build gave White keep it, and the other threads are chosen for the rest.
double NearOptimal(const Bitmap& averaged, int threads, const SchemeDocument& perceptual)
{
    std::vector<int> built = LegendThreads(perceptual.legend);
    std::set<Color> page;
    if (FindsAPage(averaged, threads)) {
        for (std::size_t i = 0; i < averaged.pixels().size(); ++i) {
            if ((perceptual.picture.pixels()[i] & 0xFFFFFF) == kWhite)
                page.insert(averaged.pixels()[i] & 0xFFFFFF);
        }
        built.erase(std::remove(built.begin(), built.end(), kDmcWhite), built.end());
    }
    const Catalogue catalogue(averaged, page);
    return std::min(catalogue.Cost(catalogue.KMedoids(built)),
                    catalogue.Cost(catalogue.KMedoids(catalogue.Greedy(built.size()))));
}

struct Row {
    std::string name;
    int width, threads;
    double plain, perceptual, srgbAveraged, optimal, plainDithered, perceptualDithered;
    double plainMs, perceptualMs;
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Row Measure(const std::string& name, const Bitmap& source, int width, int threads)
{
    SchemeChoices choices;
    choices.width = width;
    choices.colorCount = threads;
    SchemeRequest request = MakeSchemeRequest(source, choices);
    const Bitmap averaged = StretchAreaAverage(source, request.width, request.height, AverageIn::LinearLight);
    const std::vector<Lab> reference = Labs(averaged);
    const std::vector<Lab> blurredReference = Blurred(averaged);

    Row row{name, width, threads, 0, 0, 0, 0, 0, 0, 0, 0};
    SchemeEngine engine;
    auto start = std::chrono::steady_clock::now();
    row.plain = MeanDeltaE(Labs(engine.BuildScheme(source, request).picture), reference);
    row.plainMs = Milliseconds(std::chrono::steady_clock::now() - start);
    request.dithering = true;
    row.plainDithered = MeanDeltaE(Blurred(engine.BuildScheme(source, request).picture), blurredReference);

    request.perceptual = true;
    row.perceptualDithered = MeanDeltaE(Blurred(engine.BuildScheme(source, request).picture), blurredReference);
    request.dithering = false;
    start = std::chrono::steady_clock::now();
    const SchemeDocument perceptual = engine.BuildScheme(source, request);
    row.perceptualMs = Milliseconds(std::chrono::steady_clock::now() - start);
    row.perceptual = MeanDeltaE(Labs(perceptual.picture), reference);
    // The same build from the picture averaged over the stored sRGB values instead of light.
    row.srgbAveraged = MeanDeltaE(
        Labs(engine.BuildScheme(StretchAreaAverage(source, request.width, request.height, AverageIn::Srgb), request)
                 .picture),
        reference);

    row.optimal = NearOptimal(averaged, threads, perceptual);
    return row;
}

} // namespace
} // namespace velmora

int main(int argc, char** argv)
{
    using namespace velmora;
    struct Picture {
        std::filesystem::path file;
        std::string set;
    };
    std::vector<Picture> pictures;
    const std::string only = argc > 1 && (std::string(argv[1]) == "--tuned" || std::string(argv[1]) == "--held-out")
                                 ? std::string(argv[1]).substr(2)
                                 : std::string();
    for (int i = only.empty() ? 1 : 2; i < argc; ++i)
        pictures.push_back({argv[i], "given"});
    if (pictures.empty()) {
        for (const CorpusPicture& p : kCorpus) {
            const std::string set = p.heldOut ? "held-out" : "tuned";
            if (!only.empty() && set != only)
                continue;
            const bool inCorpus = std::string_view(p.path).find('/') != std::string_view::npos;
            pictures.push_back(
                {std::filesystem::path(inCorpus ? VELMORA_CORPUS_DIR : VELMORA_FIDELITY_DIR) / p.path, set});
        }
    }
    std::printf("| picture | set | width | threads | default | perceptual | sRGB-averaged | near-optimal | "
                "perceptual / near-optimal | dithered: default (blurred) | perceptual (blurred) | ratio | "
                "ms default | ms perceptual |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Summary {
        std::map<int, std::vector<double>> ratios;
        std::vector<double> dithered;
    };
    std::map<std::string, Summary> sets;
    for (const Picture& picture : pictures) {
        Bitmap source;
        try {
            source = LoadPicture(picture.file);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", picture.file.string().c_str(), e.what());
            return 1;
        }
        Summary& summary = sets[picture.set];
        for (const int width : kWidths) {
            for (const int threads : kThreadCounts) {
                const Row r = Measure(picture.file.filename().string(), source, width, threads);
                const double ratio = r.perceptual / r.optimal;
                summary.ratios[threads].push_back(ratio);
                summary.dithered.push_back(r.perceptualDithered / r.plainDithered);
                std::printf("| %s | %s | %d | %d | %.2f | %.2f | %.2f | %.2f | %.3f | %.2f | %.2f | %.2f | %.0f | %.0f |\n",
                            r.name.c_str(), picture.set.c_str(), r.width, r.threads, r.plain, r.perceptual,
                            r.srgbAveraged, r.optimal, ratio, r.plainDithered, r.perceptualDithered,
                            summary.dithered.back(), r.plainMs, r.perceptualMs);
                std::fflush(stdout);
            }
        }
    }
    auto mean = [](const std::vector<double>& values) {
        double sum = 0;
        for (const double v : values)
            sum += v;
        return sum / static_cast<double>(values.size());
    };
    std::printf("\n| set | threads | mean perceptual / near-optimal | worst |\n|---|---|---|---|\n");
    for (const auto& [set, summary] : sets) {
        for (const auto& [threads, values] : summary.ratios)
            std::printf("| %s | %d | %.3f | %.3f |\n", set.c_str(), threads, mean(values),
                        *std::max_element(values.begin(), values.end()));
    }
    for (const auto& [set, summary] : sets) {
        std::printf("\nDithered, perceptual / default blurred ΔE00, %s: mean %.3f, worst %.3f\n", set.c_str(),
                    mean(summary.dithered), *std::max_element(summary.dithered.begin(), summary.dithered.end()));
    }
    return 0;
}
