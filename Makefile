# The commands a user types. Each one first makes sure the system packages are there, then
# configures and builds, then does its job. A second call with nothing changed is quick.

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTING := build/test

CMAKE_RELEASE := -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TESTS=OFF
# Optimised like the program, but with assertions kept.
CMAKE_TESTING := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"

.PHONY: all deps release run test bench clean

all: test

deps:
	@scripts/install-deps

# Configuring again each time is cheap once cached, and picks up folders that joined the tree
# since the last configure (the top level adds each layer only when it exists).
release: deps
	@cmake -S . -B $(RELEASE) $(CMAKE_RELEASE) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

run: release
	@scripts/run-tessarine $(RELEASE)

test: deps
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) >/dev/null
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS)

bench: release
	@$(RELEASE)/bench/tessarine_bench
	@$(RELEASE)/bench/tessarine_frame_bench

clean:
	rm -rf build
