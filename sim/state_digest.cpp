// The field's FNV-1a fingerprint: every float of every particle, byte by byte from the lowest, in
// the order the particles are stored, so that two runs agree only when every bit does.
#include "state_digest.h"

#include <bit>

namespace tessarine {
namespace {

constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

std::uint64_t mixFloat(std::uint64_t hash, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (bits >> shift) & 0xFFu;
        hash *= fnvPrime;
    }
    return hash;
}

} // namespace

std::uint64_t stateDigest(const ParticleField& field) {
    std::uint64_t hash = fnvOffsetBasis;
    for (const Particle& p : field.particles) {
        for (const float value : {p.x, p.y, p.vx, p.vy, p.red, p.green, p.blue}) {
            hash = mixFloat(hash, value);
        }
    }
    return hash;
}

} // namespace tessarine
