// The one door to our functions: each call goes to the build the processor runs best.
#include "builds.h"

#include <atomic>

#include "rounded_maths.h"

namespace tessarine::maths::rounded {

const Build plainBuild{"plain", plain::sineCosine, plain::sine, plain::cosine, plain::arcCosine};
#if TESSARINE_FUSED_PRODUCTS
const Build fusedBuild{"fma", fused::sineCosine, fused::sine, fused::cosine, fused::arcCosine};
#endif

// Threads that race to the first call all store the same choice.
const Build& chosenBuild() {
    static std::atomic<const Build*> chosen{nullptr};
    const Build* build = chosen.load(std::memory_order_relaxed);
    if (build == nullptr) {
#if TESSARINE_FUSED_PRODUCTS
        build = __builtin_cpu_supports("fma") ? &fusedBuild : &plainBuild;
#else
        build = &plainBuild;
#endif
        chosen.store(build, std::memory_order_relaxed);
    }
    return *build;
}

void sineCosine(double x, double& sine, double& cosine) {
    chosenBuild().sineCosine(x, sine, cosine);
}

double sine(double x) {
    return chosenBuild().sine(x);
}

double cosine(double x) {
    return chosenBuild().cosine(x);
}

double arcCosine(double x) {
    return chosenBuild().arcCosine(x);
}

} // namespace tessarine::maths::rounded
