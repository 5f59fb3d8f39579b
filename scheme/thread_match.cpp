/*
 * Finds, for a Lab colour, the nearest entry of a small set of reference colours by CIEDE2000, and
 * builds the catalogue's Lab table once. The constructor copies the references into per-channel
 * arrays with each one's chroma precomputed. Search ranks every entry by the cheap ApproxDeltaE,
 * keeps the few best in a sorted list, then scores those by DeltaE2000 in that order and stops
 * once the approximation's margin rules the rest out. Find and FindTwo only choose whether one or
 * two matches bound that stop.
 */
#include "thread_match.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>

namespace velmora {

const std::array<Lab, kDmcCount>& CatalogueLabs()
{
    // A function-local static is built by the lambda on the first call only, and C++ makes that
    // initialisation happen once even with concurrent callers.
    static const std::array<Lab, kDmcCount> labs = [] {
        std::array<Lab, kDmcCount> result{};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = ColorToLab(DMCTable[i].Color);
        return result;
    }();
    return labs;
}

NearestByDeltaE::NearestByDeltaE(std::span<const Lab> references, int candidates)
    : references_(references.begin(), references.end()), candidates_(std::clamp(candidates, 1, kMaxCandidates))
{
    // The members are already filled when this check throws. Candidates were clamped to
    // 1..kMaxCandidates, so 0 gives 1 and 20 gives 8.
    if (references.empty() || references.size() > static_cast<std::size_t>(kDmcCount))
        throw std::invalid_argument("a colour match needs 1 to 391 reference colours");
    for (const Lab& r : references) {
        L_.push_back(r.L);
        a_.push_back(r.a);
        b_.push_back(r.b);
        // Chroma is kept per entry, so Squared needs no square root per reference.
        C_.push_back(std::sqrt(r.a * r.a + r.b * r.b));
    }
}

std::array<NearestByDeltaE::Match, 2> NearestByDeltaE::Search(const Lab& c, std::size_t kept) const
{
    const std::size_t n = L_.size();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::array<Match, 2> best{Match{-1, kInfinity}, Match{-1, kInfinity}};
    auto consider = [&](int q) {
        const double d = DeltaE2000(c, references_[static_cast<std::size_t>(q)]);
        // Ties go to the lower index, so the result does not depend on the order entries are
        // considered in. For example, q 5 then q 2, both at 3.0: 2 takes best[0] and 5 moves to
        // best[1].
        if (d < best[0].distance || (d == best[0].distance && q < best[0].entry)) {
            best[1] = best[0];
            best[0] = {q, d};
        } else if (d < best[1].distance || (d == best[1].distance && q < best[1].entry)) {
            best[1] = {q, d};
        }
    };
    const int wanted = candidates_;
    // With no more entries than candidates, all are scored exactly and the approximation is
    // skipped.
    if (n <= static_cast<std::size_t>(wanted)) {
        for (std::size_t q = 0; q < n; ++q)
            consider(static_cast<int>(q));
        return best;
    }

    std::array<float, kDmcCount> approximate; // only the first n are written and read
    const ApproxDeltaE approx(c);
    for (std::size_t q = 0; q < n; ++q)
        approximate[q] = approx.Squared(L_[q], a_[q], b_[q], C_[q]);
    // The `wanted` entries nearest by the stand-in, lower index first among equals.
    std::array<int, kMaxCandidates> candidates{};
    std::array<float, kMaxCandidates> candidateDistance{};
    int found = 0;
    for (std::size_t q = 0; q < n; ++q) {
        const float d = approximate[q];
        // A full list skips anything not strictly nearer than its last entry, so of equal
        // distances the earlier index stays.
        if (found == wanted && d >= candidateDistance[static_cast<std::size_t>(wanted - 1)])
            continue;
        // When the list is full, the last slot is overwritten, dropping the farthest entry. The
        // new one then moves up past strictly farther ones only.
        int at = found < wanted ? found++ : wanted - 1;
        while (at > 0 && candidateDistance[static_cast<std::size_t>(at - 1)] > d) {
            candidateDistance[static_cast<std::size_t>(at)] = candidateDistance[static_cast<std::size_t>(at - 1)];
            candidates[static_cast<std::size_t>(at)] = candidates[static_cast<std::size_t>(at - 1)];
            --at;
        }
        candidateDistance[static_cast<std::size_t>(at)] = d;
        candidates[static_cast<std::size_t>(at)] = static_cast<int>(q);
    }
    // In the stand-in's order until a candidate lies farther than the kept match by more than the
    // stand-in can be off.
    for (int k = 0; k < found; ++k) {
        // The reach is recomputed each pass because consider may have improved best. It stays
        // infinite until `kept` matches exist, so none stop the loop before then. It is squared
        // because Squared returns squared distances. For example, kept 1 with best 4.0 gives a
        // reach of 6, and the first candidate above 36 ends the loop.
        const double reach = ApproxDeltaE::kMargin * best[kept - 1].distance;
        if (static_cast<double>(candidateDistance[static_cast<std::size_t>(k)]) > reach * reach)
            break;
        consider(candidates[static_cast<std::size_t>(k)]);
    }
    return best;
}

// One kept match lets the loop stop as soon as the nearest is out of reach.
NearestByDeltaE::Match NearestByDeltaE::Find(const Lab& c) const { return Search(c, 1)[0]; }

std::array<NearestByDeltaE::Match, 2> NearestByDeltaE::FindTwo(const Lab& c) const { return Search(c, 2); }

} // namespace velmora
