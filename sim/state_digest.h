// A 64-bit FNV-1a fingerprint of the whole field, for comparing runs bit for bit.
#pragma once

#include <cstdint>

#include "particle_field.h"

namespace tessarine {

// Particles in index order, fields in declaration order, each float as its 4 bytes little-endian.
std::uint64_t stateDigest(const ParticleField& field);

} // namespace tessarine
