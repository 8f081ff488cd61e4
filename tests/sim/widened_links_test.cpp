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
        // A fifth of the 9,900 links are widened; most of those do not narrow alike.
        EXPECT_GT(step::linksFromLibrary() - before, 500u) << "step " << step;
    }
}

} // namespace
} // namespace tessarine
