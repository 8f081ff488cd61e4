// The builds of our functions a processor may run: with Dekker's exact products everywhere, and
// with fused multiply-adds where the processor has them (x86-64 with GCC). Both are correctly
// rounded, so they give the same bits (double_double.h and arc_cosine.cpp say why each bound
// holds for both); the tests and tessarine-verify-rounded-maths hold each against MPFR.
#pragma once

#include "double_double.h"

namespace tessarine::maths::rounded {

struct Build {
    const char* name;
    void (*sineCosine)(double, double&, double&);
    double (*sine)(double);
    double (*cosine)(double);
    double (*arcCosine)(double);
};

namespace plain {
void sineCosine(double x, double& sine, double& cosine);
double sine(double x);
double cosine(double x);
double arcCosine(double x);
} // namespace plain

extern const Build plainBuild;

#if TESSARINE_FUSED_PRODUCTS
namespace fused {
[[gnu::target("fma")]] void sineCosine(double x, double& sine, double& cosine);
[[gnu::target("fma")]] double sine(double x);
[[gnu::target("fma")]] double cosine(double x);
[[gnu::target("fma")]] double arcCosine(double x);
} // namespace fused

extern const Build fusedBuild;
#endif

// What sineCosine, sine, cosine and arcCosine call: the fused build where the processor has
// fused multiply-adds, else the plain one; chosen at the first call.
const Build& chosenBuild();

} // namespace tessarine::maths::rounded
