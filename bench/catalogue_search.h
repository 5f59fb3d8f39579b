#pragma once

// The near-optimal choice of catalogue threads for a picture, a slow search for measuring the
// perceptual build against (bench/colour_fidelity and the build's tests), never for a build.

#include "picture/bitmap.h"
#include "scheme/cell_table.h"
#include "scheme/color_science.h"
#include "scheme/dmc_inc.h"
#include "scheme/legend_columns.h"
#include "scheme/thread_match.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora {

// The distinct colours of the averaged picture with their stitches, and the ΔE00 of each to
// every catalogue thread.
struct Catalogue {
    std::vector<double> weight;
    std::vector<float> distance; // thread t, colour p at t * colours + p
    double stitches = 0;

    int barred = -1;       // a thread no choice may take
    double fixedCost = 0;  // ΔE00 summed over the stitches left out of the choice

    // `page`: colours whose stitches stay White cloth whatever the threads, and White, which
    // stands for them, is barred.
    explicit Catalogue(const Bitmap& averaged, const std::set<Color>& page = {})
    {
        std::map<Color, int> counts;
        for (const Color c : averaged.pixels())
            ++counts[c & 0xFFFFFF];
        std::vector<Lab> labs;
        const Lab white = CatalogueLabs()[kDmcWhite];
        for (const auto& [color, count] : counts) {
            stitches += count;
            if (page.count(color) != 0) {
                fixedCost += count * DeltaE2000(ColorToLab(color), white);
                continue;
            }
            labs.push_back(ColorToLab(color));
            weight.push_back(count);
        }
        if (!page.empty())
            barred = kDmcWhite;
        for (const Lab& t : CatalogueLabs()) {
            for (const Lab& lab : labs)
                distance.push_back(static_cast<float>(DeltaE2000(lab, t)));
        }
    }
    std::size_t Colours() const { return weight.size(); }
    const float* Of(int t) const { return distance.data() + static_cast<std::size_t>(t) * Colours(); }

    double Cost(const std::vector<int>& threads) const
    {
        std::vector<float> best(Colours(), 1e30F);
        for (const int t : threads) {
            const float* d = Of(t);
            for (std::size_t p = 0; p < best.size(); ++p)
                best[p] = std::min(best[p], d[p]);
        }
        double sum = fixedCost;
        for (std::size_t p = 0; p < best.size(); ++p)
            sum += weight[p] * best[p];
        return sum / stitches;
    }

    // Threads added one at a time, each the catalogue thread that lowers the cost most.
    std::vector<int> Greedy(std::size_t count) const
    {
        std::vector<int> threads;
        std::vector<float> best(Colours(), 1e30F);
        while (threads.size() < count) {
            int chosen = -1;
            double chosenCost = 0;
            for (int t = 0; t < kDmcCount; ++t) {
                if (t == barred || std::find(threads.begin(), threads.end(), t) != threads.end())
                    continue;
                const float* d = Of(t);
                double cost = 0;
                for (std::size_t p = 0; p < best.size(); ++p)
                    cost += weight[p] * std::min(best[p], d[p]);
                if (chosen < 0 || cost < chosenCost) {
                    chosen = t;
                    chosenCost = cost;
                }
            }
            threads.push_back(chosen);
            const float* d = Of(chosen);
            for (std::size_t p = 0; p < best.size(); ++p)
                best[p] = std::min(best[p], d[p]);
        }
        return threads;
    }

    // Swaps threads for free catalogue threads while any swap lowers the cost.
    std::vector<int> KMedoids(std::vector<int> threads) const
    {
        const std::size_t n = Colours();
        std::vector<float> nearest(n), second(n), without(n);
        std::vector<int> owner(n);
        bool improved = true;
        for (int round = 0; improved && round < 20; ++round) {
            improved = false;
            for (std::size_t q = 0; q < threads.size(); ++q) {
                // Nearest and second nearest thread of every colour for the current set.
                std::fill(nearest.begin(), nearest.end(), 1e30F);
                std::fill(second.begin(), second.end(), 1e30F);
                for (std::size_t k = 0; k < threads.size(); ++k) {
                    const float* d = Of(threads[k]);
                    for (std::size_t p = 0; p < n; ++p) {
                        if (d[p] < nearest[p]) {
                            second[p] = nearest[p];
                            nearest[p] = d[p];
                            owner[p] = static_cast<int>(k);
                        } else if (d[p] < second[p]) {
                            second[p] = d[p];
                        }
                    }
                }
                double current = 0;
                for (std::size_t p = 0; p < n; ++p) {
                    current += weight[p] * nearest[p];
                    without[p] = owner[p] == static_cast<int>(q) ? second[p] : nearest[p];
                }
                int best = -1;
                double bestCost = current * (1 - 1e-9);
                for (int t = 0; t < kDmcCount; ++t) {
                    if (t == barred || std::find(threads.begin(), threads.end(), t) != threads.end())
                        continue;
                    const float* d = Of(t);
                    double cost = 0;
                    for (std::size_t p = 0; p < n; ++p)
                        cost += weight[p] * std::min(without[p], d[p]);
                    if (cost < bestCost) {
                        bestCost = cost;
                        best = t;
                    }
                }
                if (best >= 0) {
                    threads[q] = best;
                    improved = true;
                }
            }
        }
        return threads;
    }
};

// The catalogue threads of a scheme's legend, White's row included when it has stitches.
inline std::vector<int> LegendThreads(const CellTable& legend)
{
    std::vector<int> threads;
    for (int row = 1; row < legend.rows(); ++row) {
        const std::string name = legend.text(LegendColumn::Name, row);
        if (!name.empty())
            threads.push_back(FindDmc(name));
    }
    return threads;
}

} // namespace velmora
