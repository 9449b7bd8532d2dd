/*
 * Builds a screw's profile by walking its parts from the apex, in reverse of their listed order,
 * while carrying the widest radius reached so far. A second function pushes a finished profile
 * outwards by a margin.
 */
#include "Clearance/internal/ScrewOutline.h"

#include <algorithm>

namespace Clearance {
namespace Internal {

// The mix of single and double precision below is deliberate: it fixes, to the last bit, where the outline's
// points fall.
std::vector<vek::Point<float, 2>> screwOutline(const std::vector<vantorel::ScrewParametricModel::Part>& parts,
                                               float totalLength)
{
    using P2 = vek::Point<float, 2>;
    std::vector<P2> outline{P2(0.0f, totalLength)};
    float h = totalLength;
    if (h > 0.0f) {
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            const float ra = static_cast<float>(part->ApicalDiameter * 0.5);
            const float ro = static_cast<float>(part->OcclusalDiameter * 0.5);
            const double len = part->Length;
            const float lx = outline.back()[0];
            const float ly = outline.back()[1];
            float cur = lx;
            if (ra > lx) {
                outline.emplace_back(ra, ly);
                cur = ra;
            }
            const float hn = static_cast<float>(h - len);
            if (hn <= 0.0f) {
                // The part reaches the platform and is cut there. With 10 left of a part 20 long
                // whose radius goes from 1 to 2, the radius at height 0 is 1 + 10 * 1 / 20 = 1.5.
                if (len == 0.0 || cur >= ro) {
                    outline.emplace_back(cur, 0.0f);
                } else {
                    const float slope = ly * (ro - ra);
                    outline.emplace_back(std::max(static_cast<float>(ra + slope / len), cur), 0.0f);
                }
                h = 0.0f;
                break;
            }
            if (cur >= ro) {
                if (len != 0.0) {
                    outline.emplace_back(cur, hn);
                }
            } else if (cur > ra) {
                // The taper starts inside the radius already reached, so the wall stays straight
                // until the two meet. From radius 2 at height 6, a part going from 1 to 3 over 4
                // has run 2 and meets the wall at 6 - 1 * 2 = 4.
                const float run = static_cast<float>(len / (ro - ra));
                outline.emplace_back(cur, ly - (cur - ra) * run);
                outline.emplace_back(ro, hn);
            } else {
                outline.emplace_back(ro, hn);
            }
            h = hn;
        }
    }
    outline.emplace_back(0.0f, h);
    return outline;
}

std::vector<vek::Point<float, 2>> widenedOutline(std::vector<vek::Point<float, 2>> outline, float margin)
{
    // Writing index + 1 on the left avoids the wrap-around of size() - 1 on an empty outline.
    for (std::size_t index = 1; index + 1 < outline.size(); ++index) {
        outline[index][0] += margin;
    }
    return outline;
}

} // namespace Internal
} // namespace Clearance
