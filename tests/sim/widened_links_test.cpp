// The step built with some links' pull intervals widened on purpose (TESSARINE_WIDENED_LINKS), so
// that the chain's fast velocity is often wrong there. Linked with the digest and reference tests,
// which hold it to the same bits: this checks that those tests really ran the second take.
#include <gtest/gtest.h>

#include "particle_field.h"
#include "widened_links.h"

namespace tessarine {
namespace {

TEST(WidenedLinks, TheLibraryTakesManyLinksOfEveryStep) {
    ParticleField field;
    field.scatterParticles();
    DiscardSink sink;
    for (int step = 0; step < 3; ++step) {
        const std::uint64_t before = step::linksFromLibrary();
        field.stepFrame(sink);
        // 21 links of each of the 100 turns are widened, far more than their rounding needs:
        // from the scatter nearly all of them cannot be settled by the fast path.
        EXPECT_GT(step::linksFromLibrary() - before, 1000u) << "step " << step;
    }
}

} // namespace
} // namespace tessarine
