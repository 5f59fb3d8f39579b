/*
 * Picks catalogue threads for palette colours. ChooseThreads first gives the page entry White and
 * every other entry its nearest free thread, heaviest first. SwapRound and RelocateRound then
 * improve that choice, each judged by Assign, which finds every point's nearest and second nearest
 * reference and keeps them, with the weighted total error, in Owners. A round's changes stand only
 * when a fresh Assign shows that total falling, so the Owners a round receives must match the
 * choice it starts from. NearestFreeThreads narrows candidates with ApproxDeltaE before weighing
 * them by exact ΔE00. AssignThreads is separate: it gives RGB-distance threads to a ColorFixUnit
 * palette.
 */
#include "thread_choice.h"

#include "color_distance.h"
#include "dmc_inc.h"
#include "thread_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace velmora {
namespace {

// The most swap rounds ChooseThreads runs; it stops sooner once a round swaps nothing or fails to
// lower the total error.
constexpr int kRefineRounds = 4;
// Free threads an entry tries in one round: the nearest to the colours it covers.
constexpr int kSwapCandidates = 6;
// Threads beyond those wanted that ΔE00 weighs in NearestFreeThreads.
constexpr int kWeighedExtra = 8;
// The most relocation rounds; ChooseThreads stops sooner once a round moves no thread.
constexpr int kRelocateRounds = 4;
// The worst-served points looked at, and the most candidate threads taken from them, a round.
constexpr int kRelocateLook = 64;
constexpr int kRelocateCandidates = 16;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The chroma of every catalogue thread, for ApproxDeltaE.
const std::array<float, kDmcCount>& CatalogueChroma()
{
    // Built once, on the first call, and shared by every later call; chroma is the length of (a,
    // b), so a = 3, b = 4 gives 5.
    static const std::array<float, kDmcCount> chroma = [] {
        std::array<float, kDmcCount> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = std::hypot(CatalogueLabs()[i].a, CatalogueLabs()[i].b);
        return result;
    }();
    return chroma;
}

// The free catalogue threads nearest to c by ΔE00, nearest first, lower index first among equals.
// ΔE00 weighs only the few more than `count` that ApproxDeltaE puts nearest.
std::vector<int> NearestFreeThreads(const Lab& c, const std::array<bool, kDmcCount>& used, int count)
{
    const auto& labs = CatalogueLabs();
    const ApproxDeltaE approx(c);
    std::vector<std::pair<float, int>> near;
    // First pass: a cheap approximate squared distance to every thread not marked in used.
    for (int i = 0; i < kDmcCount; ++i) {
        const Lab& t = labs[At(i)];
        if (!used[At(i)])
            near.emplace_back(approx.Squared(t.L, t.a, t.b, CatalogueChroma()[At(i)]), i);
    }
    // Keeps count + kWeighedExtra of the nearest by the approximation, or all if fewer are free;
    // count 1 weighs 9 threads by ΔE00. Pairs sort by distance, then by index, which gives the
    // lower-index-first rule.
    const auto weighed = std::min(near.size(), static_cast<std::size_t>(count + kWeighedExtra));
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(weighed), near.end());
    std::vector<std::pair<double, int>> order;
    for (std::size_t k = 0; k < weighed; ++k)
        order.emplace_back(DeltaE2000(c, labs[At(near[k].second)]), near[k].second);
    // Second pass: exact ΔE00 orders the weighed threads and the first count are returned, fewer
    // when fewer threads are free and none when all are used.
    const auto keep = std::min(order.size(), static_cast<std::size_t>(count));
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(keep), order.end());
    std::vector<int> result;
    for (std::size_t k = 0; k < keep; ++k)
        result.push_back(order[k].second);
    return result;
}

// One assignment of points to entries: per point, the entry with the nearest reference, the ΔE00
// to it and to the second nearest reference; cost is the sum of weight times nearest distance.
struct Owners {
    std::vector<int> entry;
    std::vector<double> nearest, second;
    double cost = 0;
};

// Finds each point's two nearest references of choice with NearestByDeltaE; the resulting cost is
// what the refinement rounds must lower.
Owners Assign(const ThreadChoice& choice, std::span<const WeightedLab> points)
{
    // Choosing threads compares sums over many colours, which a rare miss hardly moves.
    const NearestByDeltaE match(choice.reference, 4);
    Owners owners;
    owners.entry.resize(points.size());
    owners.nearest.resize(points.size());
    owners.second.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto two = match.FindTwo(points[i].lab);
        owners.entry[i] = two[0].entry;
        owners.nearest[i] = two[0].distance;
        owners.second[i] = two[1].distance;
        owners.cost += points[i].weight * two[0].distance;
    }
    return owners;
}

// One round of swaps. An entry's members move either to the candidate or to their second
// nearest entry, whichever is nearer; other points can only gain from the candidate, so a swap
// that pays for the members alone pays.
bool SwapRound(ThreadChoice& choice, int page, std::span<const WeightedLab> points, const Owners& owners)
{
    const auto& labs = CatalogueLabs();
    // Threads already in the choice, kept current as swaps are made, so two entries of one round
    // never take the same thread.
    std::array<bool, kDmcCount> used{};
    for (const int t : choice.dmc)
        used[At(t)] = true;
    // Groups points by the entry serving them; owners reflects the choice at the start of the
    // round, not swaps made earlier in it.
    std::vector<std::vector<std::size_t>> members(choice.dmc.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        members[At(owners.entry[i])].push_back(i);

    bool swapped = false;
    for (std::size_t q = 0; q < choice.dmc.size(); ++q) {
        // The page entry keeps White, and an entry serving no point has no cost to lower.
        if (static_cast<int>(q) == page || members[q].empty())
            continue;
        double L = 0, a = 0, b = 0, weight = 0, current = 0;
        for (const std::size_t i : members[q]) {
            const double w = points[i].weight;
            L += w * points[i].lab.L;
            a += w * points[i].lab.a;
            b += w * points[i].lab.b;
            weight += w;
            current += w * owners.nearest[i];
        }
        // Candidates are the free threads nearest to the weighted mean of the members, not to each
        // member.
        const Lab mean{static_cast<float>(L / weight), static_cast<float>(a / weight), static_cast<float>(b / weight)};
        int best = -1;
        // A candidate must beat the members' current cost by a relative sliver, so rounding or
        // ties never count as a gain.
        double bestCost = current * (1.0 - 1e-9);
        for (const int t : NearestFreeThreads(mean, used, kSwapCandidates)) {
            double cost = 0;
            for (const std::size_t i : members[q])
                cost += points[i].weight * std::min(DeltaE2000(points[i].lab, labs[At(t)]), owners.second[i]);
            if (cost < bestCost) {
                bestCost = cost;
                best = t;
            }
        }
        if (best >= 0) {
            // The old thread is freed for later entries in the same round.
            used[At(choice.dmc[q])] = false;
            used[At(best)] = true;
            choice.dmc[q] = best;
            choice.reference[q] = labs[At(best)];
            swapped = true;
        }
    }
    return swapped;
}

// Entries may also move anywhere in the catalogue: to a thread near the stitches that are served
// worst, in place of the entry whose stitches lose least by the move (k-medoids' swap, with the
// candidates narrowed to those threads). Every pair of candidate and entry is weighed in one pass
// over the points.
bool RelocateRound(ThreadChoice& choice, int page, std::span<const WeightedLab> points,
                   std::span<const ApproxDeltaE> approxes, Owners& owners)
{
    const auto& labs = CatalogueLabs();
    std::array<bool, kDmcCount> used{};
    for (const int t : choice.dmc)
        used[At(t)] = true;
    // Point indices ordered by weighted error, worst first, lower index first among equals; only
    // the first look of them are sorted.
    std::vector<std::size_t> worst(points.size());
    std::iota(worst.begin(), worst.end(), std::size_t{0});
    const std::size_t look = std::min(worst.size(), static_cast<std::size_t>(kRelocateLook));
    auto error = [&](std::size_t i) { return points[i].weight * owners.nearest[i]; };
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(look), worst.end(),
                      [&](std::size_t x, std::size_t y) { return error(x) > error(y) || (error(x) == error(y) && x < y); });
    std::vector<int> candidates;
    // Each worst point offers its nearest free thread, duplicates dropped, until
    // kRelocateCandidates are gathered or the look points run out.
    for (std::size_t k = 0; k < look && candidates.size() < static_cast<std::size_t>(kRelocateCandidates); ++k) {
        const std::vector<int> t = NearestFreeThreads(points[worst[k]].lab, used, 1);
        if (!t.empty() && std::find(candidates.begin(), candidates.end(), t.front()) == candidates.end())
            candidates.push_back(t.front());
    }
    bool swapped = false;
    std::vector<double> own(choice.dmc.size());
    for (const int t : candidates) {
        if (used[At(t)])
            continue;
        // common is the change every removal shares, what points gain by moving to the candidate;
        // own[q] is the further change if entry q gives up its thread.
        double common = 0;
        std::fill(own.begin(), own.end(), 0.0);
        const Lab& thread = labs[At(t)];
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Farther than the second nearest thread by the stand-in, by a margin: the candidate
            // serves the point no better than what it has.
            const float approx = approxes[i].Squared(thread.L, thread.a, thread.b, CatalogueChroma()[At(t)]);
            const double reach = ApproxDeltaE::kMargin * owners.second[i];
            if (static_cast<double>(approx) > reach * reach) {
                // Such a point stays put unless its own entry is removed, when it falls back to
                // its second nearest: nearest 2, second 5, weight 1 adds 3 to own.
                own[At(owners.entry[i])] += points[i].weight * (owners.second[i] - owners.nearest[i]);
                continue;
            }
            const double d = DeltaE2000(points[i].lab, thread);
            const double w = points[i].weight;
            // gain is zero or negative. With weight 1, nearest 2, second 5: d = 1 gives gain −1
            // and adds 0 to own, the candidate serving the point whatever is removed; d = 3 adds
            // 1; d = 6 adds 3.
            const double gain = w * std::min(0.0, d - owners.nearest[i]);
            common += gain;
            own[At(owners.entry[i])] += w * (std::min(d, owners.second[i]) - owners.nearest[i]) - gain;
        }
        int best = -1;
        // The entry to give up is the one whose own change is least, never the page entry.
        for (std::size_t q = 0; q < own.size(); ++q) {
            if (static_cast<int>(q) != page && (best < 0 || own[q] < own[At(best)]))
                best = static_cast<int>(q);
        }
        // The predicted change is common + own[best]; it must fall by more than a sliver of the
        // current cost.
        if (best < 0 || common + own[At(best)] >= -1e-9 * owners.cost)
            continue;
        ThreadChoice tried = choice;
        tried.dmc[At(best)] = t;
        tried.reference[At(best)] = labs[At(t)];
        // The prediction treats second nearest references as fixed, so a full Assign confirms the
        // fall before the move is kept; owners then stays current for the next candidate.
        Owners next = Assign(tried, points);
        if (next.cost >= owners.cost)
            continue;
        used[At(choice.dmc[At(best)])] = false;
        used[At(t)] = true;
        choice = std::move(tried);
        owners = std::move(next);
        swapped = true;
    }
    return swapped;
}

} // namespace

// Returns −1 for an empty palette or when no colour is both heavy and pale enough. A total weight
// of 1000 needs a weight of at least 50; of qualifying colours the heaviest wins, the earliest on
// equal weight.
int PageEntry(std::span<const WeightedLab> palette)
{
    double total = 0;
    for (const WeightedLab& p : palette)
        total += p.weight;
    const Lab white = CatalogueLabs()[kDmcWhite];
    int page = -1;
    for (std::size_t p = 0; p < palette.size(); ++p) {
        if (palette[p].weight < kPageShare * total || DeltaE2000(palette[p].lab, white) > kPageDeltaE)
            continue;
        if (page < 0 || palette[p].weight > palette[At(page)].weight)
            page = static_cast<int>(p);
    }
    return page;
}

ThreadChoice ChooseThreads(std::span<const WeightedLab> palette, std::span<const WeightedLab> points,
                           ThreadRefinement refinement)
{
    const auto& labs = CatalogueLabs();
    ThreadChoice choice;
    choice.dmc.assign(palette.size(), -1);
    choice.reference.resize(palette.size());
    std::array<bool, kDmcCount> used{};

    const int page = PageEntry(palette);
    if (page >= 0) {
        // The page entry keeps its own colour as reference, so its stitches are matched against
        // the page as scanned; marking White used keeps other entries off it.
        choice.dmc[At(page)] = kDmcWhite;
        choice.reference[At(page)] = palette[At(page)].lab;
        used[kDmcWhite] = true;
    }
    std::vector<std::size_t> order(palette.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Heaviest first, palette order among equal weights, so heavy colours get first pick of the
    // free threads.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return palette[x].weight > palette[y].weight; });
    for (const std::size_t p : order) {
        if (static_cast<int>(p) == page)
            continue;
        // Each entry takes its nearest free thread and removes it from the pool.
        const int t = NearestFreeThreads(palette[p].lab, used, 1).front();
        choice.dmc[p] = t;
        choice.reference[p] = labs[At(t)];
        used[At(t)] = true;
    }

    if (refinement == ThreadRefinement::NearestOnly)
        return choice;
    Owners owners = Assign(choice, points);
    for (int round = 0; round < kRefineRounds; ++round) {
        // Swaps are made on a copy and kept only if a fresh Assign shows the total falling;
        // otherwise the previous choice and owners stand.
        ThreadChoice tried = choice;
        if (!SwapRound(tried, page, points, owners))
            break;
        Owners next = Assign(tried, points);
        if (next.cost >= owners.cost)
            break;
        choice = std::move(tried);
        owners = std::move(next);
    }
    // One approximate-distance object per point, reused across all relocation rounds since the
    // points never change.
    std::vector<ApproxDeltaE> approxes;
    approxes.reserve(points.size());
    for (const WeightedLab& p : points)
        approxes.emplace_back(p.lab);
    for (int round = 0; round < kRelocateRounds; ++round) {
        // RelocateRound updates choice and owners itself, keeping only moves that lowered the
        // cost.
        if (!RelocateRound(choice, page, points, approxes, owners))
            break;
    }
    return choice;
}

double MeanDeltaE(const ThreadChoice& choice, std::span<const WeightedLab> points)
{
    double weight = 0;
    for (const WeightedLab& p : points)
        weight += p.weight;
    // Zero total weight gives 0 rather than a division by zero; weights 2 and 1 at ΔE00 3 and 6
    // give (6 + 6) / 3 = 4.
    return weight > 0 ? Assign(choice, points).cost / weight : 0.0;
}

void AssignThreads(ColorFixUnit& reduction, std::array<int, kDmcCount>& used)
{
    for (int p = reduction.PaletteSize - 1; p >= 0; --p) {
        const Color color = reduction.Palette[At(p)];
        int candidate = -1;
        int candidateDistance = 0;
        if (used[kDmcWhite] == 0) {
            candidate = kDmcWhite;
            candidateDistance = ColorDistance(DMCTable[kDmcWhite].Color, color);
        }
        // The scan meets White again, but only a strictly smaller distance replaces the candidate,
        // and it runs from the highest index down, which gives the tie rules.
        for (int i = kDmcCount - 1; i >= 0; --i) {
            if (used[At(i)] != 0)
                continue;
            const int distance = ColorDistance(DMCTable[At(i)].Color, color);
            if (candidate < 0 || distance < candidateDistance) {
                candidate = i;
                candidateDistance = distance;
            }
        }
        // Every catalogue thread is already marked in used.
        if (candidate < 0)
            throw std::logic_error("the palette has more entries than the catalogue has threads");
        reduction.PaletteDMC[At(p)] = candidate;
        used[At(candidate)] = 1;
    }
}

} // namespace velmora
