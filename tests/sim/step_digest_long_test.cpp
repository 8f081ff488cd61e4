// The state after long runs, built once with our correctly rounded sine, cosine and arc cosine
// and once with the C library's (TESSARINE_SYSTEM_MATH says which): both must give these digests,
// the C library's as they were taken before our functions existed. A difference would be a finding:
// the step, the function and the argument where one of the libraries rounds otherwise.
#include <cstdint>
#include <gtest/gtest.h>

#include "particle_field.h"
#include "point_sink.h"
#include "state_digest.h"

namespace tessarine {
namespace {

TEST(StepDigestLong, PinnedDigestsTo100000Steps) {
    // From `tessarine-trace digest` built with TESSARINE_MATH=system (glibc 2.36).
    const struct {
        int steps;
        std::uint64_t digest;
    } pins[] = {
        {0, 0xf1b8bdd775802fccull},     {1, 0xe5653d70a091ffe4ull},
        {2, 0x6df5e4752de0eb28ull},     {10, 0x09918d247e947cf6ull},
        {100, 0x241463e0b58d6bfbull},   {1000, 0xf70ae02291cb5a04ull},
        {10000, 0x78a395979b470f09ull}, {100000, 0x6a3157323812f4b9ull},
    };
    ParticleField field;
    field.scatterParticles();
    DiscardSink sink;
    int done = 0;
    for (const auto& pin : pins) {
        for (; done < pin.steps; ++done) {
            field.stepFrame(sink);
        }
        ASSERT_EQ(stateDigest(field), pin.digest)
            << (TESSARINE_SYSTEM_MATH ? "system" : "own") << " maths, " << pin.steps << " steps";
    }
}

} // namespace
} // namespace tessarine
