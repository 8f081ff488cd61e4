// Sweeps over allocation failures: a program is run again and again with its first, second,
// third... allocation failing (tests/support/failing_allocator, preloaded), until a run reaches
// its end without any failing. Each run is checked by the caller.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::test_support {

using Environment = std::vector<std::pair<std::string, std::string>>;

// False, with whyNot, where the preload cannot work: under AddressSanitizer, whose own
// allocator must come first.
bool failingAllocatorUsable(std::string& whyNot);

struct AllocationSweep {
    std::string preload; // the failing allocator's path
    std::string skip;    // libraries whose allocations are left alone (see failing_allocator.cpp)
    bool onward = false; // every allocation from the k-th on fails, not the k-th alone
    int limit = 1000;    // runs at most
};

// Calls `run` with the environment that makes allocation k fail, for k = 1, 2, ... until a run in
// which no allocation failed, or until `limit` runs. Returns the number of runs in which an
// allocation failed: `limit` when the sweep never got to the end.
int sweepFailingAllocations(const AllocationSweep& sweep,
                            const std::function<void(int k, const Environment&)>& run);

} // namespace tessarine::test_support
