#pragma once

#include "color_science.h"
#include "dmc_inc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace velmora {

// The CIELAB colour of every catalogue thread, indexed like DMCTable.
const std::array<Lab, kDmcCount>& CatalogueLabs();

// A cheap stand-in for ΔE00 between a colour and the references it is compared with: CIE94's
// weighting of the lightness, chroma and hue differences, with ΔE00's weight of lightness at the
// colour's own and each pair's mean chroma, squared. Plain CIELAB distance weighs a chroma
// difference as much as a lightness one, so among dark or saturated colours its nearest threads
// are often not ΔE00's; this one orders them nearly as ΔE00 does.
class ApproxDeltaE {
public:
    // How far apart the stand-in and ΔE00 are taken to lie, as a factor either way: a thread
    // farther by the stand-in than this times a colour's ΔE00 to another is taken to be no nearer
    // than that one. Of colour and thread pairs within ΔE00 25 of each other, all but about one in
    // a hundred and fifty lie within it (the median stand-in is ΔE00 itself).
    static constexpr double kMargin = 1.5;

    explicit ApproxDeltaE(const Lab& c) : c_(c), chroma_(std::sqrt(c.a * c.a + c.b * c.b))
    {
        const float lightness = (c.L - 50.0F) * (c.L - 50.0F);
        const float sL = 1.0F + 0.015F * lightness / std::sqrt(20.0F + lightness);
        wL_ = 1.0F / (sL * sL);
    }

    // To a reference of chroma `chroma` (the length of its a, b).
    float Squared(float L, float a, float b, float chroma) const
    {
        const float dL = L - c_.L, da = a - c_.a, db = b - c_.b;
        const float dC = chroma - chroma_;
        const float dH = std::max(0.0F, da * da + db * db - dC * dC);
        const float mean = 0.5F * (chroma + chroma_);
        const float sC = 1.0F + 0.045F * mean, sH = 1.0F + 0.015F * mean;
        return wL_ * dL * dL + dC * dC / (sC * sC) + dH / (sH * sH);
    }

private:
    Lab c_;
    float chroma_, wL_ = 1.0F;
};

// Finds, for a colour, the entry of a small set of reference colours (the threads of a scheme)
// nearest by CIEDE2000. ΔE00 costs some forty nanoseconds a pair, too much for every entry and
// every colour of a photograph, so ApproxDeltaE picks the few nearest entries first and ΔE00
// decides among them, weighing them in the stand-in's order until the next is out of reach. Of
// equally near entries the lowest index wins.
class NearestByDeltaE {
public:
    static constexpr int kMaxCandidates = 8;

    // At most `candidates` (1..kMaxCandidates) entries nearest by the stand-in are weighed by
    // ΔE00; fewer cost less where a colour has many entries about as near.
    explicit NearestByDeltaE(std::span<const Lab> references, int candidates = kMaxCandidates);

    int size() const { return static_cast<int>(L_.size()); }

    struct Match {
        int entry;
        double distance;
    };
    Match Find(const Lab& c) const;
    // The nearest entry and the next nearest (entry −1 and an infinite distance when there is
    // only one entry).
    std::array<Match, 2> FindTwo(const Lab& c) const;

private:
    std::array<Match, 2> Search(const Lab& c, std::size_t kept) const;

    // Structure of arrays, so that the stand-in's distances to all entries vectorise.
    std::vector<float> L_, a_, b_, C_;
    std::vector<Lab> references_;
    int candidates_;
};

} // namespace velmora
