// The builds of sine and cosine a processor may run: with Dekker's exact products everywhere, and
// with fused multiply-adds where the processor has them (x86-64 with GCC). They give the same bits
// (double_double.h says why); the tests hold one against the other.
#pragma once

#include "double_double.h"

namespace tessarine::maths::rounded {

struct SineCosineEntries {
    const char* name;
    void (*sineCosine)(double, double&, double&);
    double (*sine)(double);
    double (*cosine)(double);
};

extern const SineCosineEntries plainSineCosineEntries;
#if TESSARINE_FUSED_PRODUCTS
extern const SineCosineEntries fusedSineCosineEntries;
#endif

// The one sineCosine, sine and cosine call: fused where the processor has them, else plain.
const SineCosineEntries& sineCosineEntries();

} // namespace tessarine::maths::rounded
