/*
 * Picks the distance a scheme's build used: CIEDE2000 on Lab colours when perceptual, else squared
 * RGB distance as a double.
 */
#include "color_distance.h"

#include "color_science.h"
#include "scheme_builder.h"

namespace velmora {

ColourDistanceFunction SchemeColourDistance(const SchemeRequest& request)
{
    if (request.perceptual)
        return [](Color a, Color b) { return DeltaE2000(ColorToLab(a), ColorToLab(b)); };
    return [](Color a, Color b) { return static_cast<double>(ColorDistance(a, b)); };
}

} // namespace velmora
