# The commands a user types. Each one first makes sure the system packages are there, then
# configures and builds, then does its job. A second call with nothing changed is quick.

# The "Entering directory" lines of every make below this one (cmake --build's included) would be
# a third of what a first `make run` prints, and say nothing a user needs.
MAKEFLAGS += --no-print-directory

JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTING := build/test
SANITIZE := build/sanitize
WINDOWS := build/windows
FUZZ     := build/fuzz
WEB      := build/web
PACKAGE  := build/package
PREFIX   ?= /usr/local

CMAKE_RELEASE := -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TESTS=OFF
# Optimised like the program, but with assertions kept.
CMAKE_TESTING := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"
# AddressSanitizer (with LeakSanitizer, part of it on Linux) and UndefinedBehaviorSanitizer; any
# undefined behaviour stops the test instead of printing a line that nobody reads. Without the
# hardening flags: the sanitizers do not know _FORTIFY_SOURCE's checked functions.
SANITIZERS    := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
CMAKE_SANITIZE := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
	-DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_C_FLAGS="$(SANITIZERS)" \
	-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)" -DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZERS)" \
	-DTESSARINE_BENCH=OFF -DTESSARINE_HARDENING=OFF
# Leaks inside Mesa and the display libraries are theirs, not ours: the suppressions name only them.
# intercept_tls_get_addr=0: the __tls_get_addr hook of GCC 12's runtime (and clang 14's, and every
# one before LLVM 17 and GCC 14) takes any dynamic TLS block 16 bytes past a page boundary for one
# of glibc 2.24 or older, reads the 16 bytes before it (the allocator's own chunk header) as that
# block's bounds, and LeakSanitizer's tracer dies scanning them. llvmpipe's threads, one per core,
# put Mesa's blocks there on many-core machines. Without the hook nothing goes unscanned: since
# glibc 2.25 the blocks come from malloc, called by the dynamic linker, and LeakSanitizer counts
# what the linker allocates as live and scans it (tests/sanitize/ checks both halves).
SANITIZE_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:intercept_tls_get_addr=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0
# The message fuzzer needs clang's libFuzzer; everything it runs is instrumented for coverage and
# checked by ASan and UBSan. FUZZ_SECONDS bounds the run.
FUZZ_SECONDS ?= 300
FUZZ_FLAGS   := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
	-fno-omit-frame-pointer -O1 -g
CMAKE_FUZZ := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
	-DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" \
	-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	-DTESSARINE_BENCH=OFF -DTESSARINE_FUZZ=ON -DTESSARINE_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	-DTESSARINE_HARDENING=OFF

.PHONY: all deps release run test test-sanitize fuzz soak bench verify-math bench-frame-rate clean \
	windows-deps windows test-windows format format-check web-deps web serve-web test-web bench-web \
	install package-deps package package-windows package-web test-package \
	cross-deps cross test-cross

all: test

deps:
	@scripts/install-deps

# Configuring again each time is cheap once cached, and keeps a build's options what this file
# says (test-windows and test set TESSARINE_WINDOWS_BUILD differently in the same folder).
release: deps
	@cmake -S . -B $(RELEASE) $(CMAKE_RELEASE) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

run: release
	@scripts/run-tessarine $(RELEASE)

test: deps
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_WINDOWS_BUILD= -DTESSARINE_WEB_BUILD= \
		-DTESSARINE_PACKAGES= -DTESSARINE_CROSS_BUILDS= >/dev/null
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZE) $(CMAKE_SANITIZE) >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE) -j $(JOBS)
	@cd $(SANITIZE) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -LE long

# Only the fuzzer is built here, and only its test runs; it ends with CTest's summary line.
fuzz: deps
	@cmake -S . -B $(FUZZ) $(CMAKE_FUZZ) >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target message_fuzzer
	@cd $(FUZZ) && $(SANITIZE_ENV) ctest --output-on-failure -L fuzz

# A million steps from the start layout, then 100,000 from a start of coincident and nearly
# coincident particles; each fails if any value stops being finite. docs/testing.md gives its times.
TRACE := $(RELEASE)/tools/trace/tessarine-trace
soak: release
	$(TRACE) soak 1000000
	$(TRACE) soak-crowded 100000

# The step's vector arc cosine, and the sine and cosine of the float angle it leads to, against
# the library on VERIFY_COUNT quotients formed as the step forms them, and the values next to -1,
# -1/2, 0, 1/2 and 1, on every core, with the time left.
# Then our correctly rounded sine and cosine against MPFR on every float with |x| <= 512, and our
# arc cosine on VERIFY_COUNT quotients drawn as the step draws them and on the hard cases; sine and
# cosine on VERIFY_DOUBLES doubles of every exponent and the doubles nearest multiples of pi/2,
# and on the VERIFY_CLOSEST doubles per range whose values lie closest to midpoints.
# `make test` runs a sample of each, and the vector path's whole sine and cosine domain.
VERIFY_COUNT ?= 10000000000
VERIFY_DOUBLES ?= 100000000
VERIFY_CLOSEST ?= 40000000
ROUNDED_VERIFY := $(TESTING)/tests/maths/rounded/tessarine-verify-rounded-maths
verify-math: deps
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_WINDOWS_BUILD= >/dev/null
	@cmake --build $(TESTING) -j $(JOBS) --target tessarine-verify-math tessarine-verify-rounded-maths
	@$(TESTING)/tests/maths/vector/tessarine-verify-math $(VERIFY_COUNT)
	@$(ROUNDED_VERIFY) floats
	@$(ROUNDED_VERIFY) doubles $(VERIFY_DOUBLES)
	@$(ROUNDED_VERIFY) closest $(VERIFY_CLOSEST)
	@$(ROUNDED_VERIFY) acos $(VERIFY_COUNT)

bench: release
	@$(RELEASE)/bench/tessarine_bench
	@$(RELEASE)/bench/tessarine_stage_bench
	@$(RELEASE)/bench/tessarine_frame_bench
	@$(RELEASE)/bench/tessarine_maths_bench

# The program's frame rate against its own loop drawing nothing, on an Xvfb server of its own,
# taking turns: FRAME_ROUNDS rounds of FRAME_SECONDS seconds each.
FRAME_ROUNDS  ?= 5
FRAME_SECONDS ?= 3
bench-frame-rate: release
	@bench/frame_rate/run $(RELEASE) $(FRAME_ROUNDS) $(FRAME_SECONDS)

# The 32-bit Windows program and tracer, cross-compiled with MinGW-w64; the smoke test runs them
# under Wine. Its toolchain and Wine are large, so they have an install script of their own.
CMAKE_WINDOWS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
                 -DTESSARINE_TESTS=OFF -DTESSARINE_BENCH=OFF

windows-deps:
	@scripts/install-windows-deps

windows: windows-deps
	@cmake -S . -B $(WINDOWS) $(CMAKE_WINDOWS) >/dev/null
	@cmake --build $(WINDOWS) -j $(JOBS)

# The Wine tests live in the normal test build, told where the Windows build is (make test tells
# it nothing, so it leaves them out).
test-windows: deps windows
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_WINDOWS_BUILD=$(abspath $(WINDOWS)) >/dev/null
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS) -L windows

# Every C++ file git tracks, laid out as .clang-format says: format-check changes nothing and fails
# on the first file that differs, naming the lines; format rewrites them in place.
FORMAT_FILES = git ls-files -z '*.cpp' '*.h' '*.c'

format-check: deps
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run -Werror

format: deps
	@$(FORMAT_FILES) | xargs -0 clang-format -i

# The page, in a browser: the program and the tracer as WebAssembly, built by Debian's Emscripten
# in a folder of their own. $(WEB)/site is the whole site; serve-web serves it on this machine
# (PORT=0 takes any free port).
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
CMAKE_WEB := -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TESTS=OFF -DTESSARINE_BENCH=OFF
PORT ?= 8000

web-deps:
	@scripts/install-web-deps

web: web-deps
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB) $(CMAKE_WEB) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB) -j $(JOBS)

serve-web: web
	@node tools/serve/serve.mjs $(WEB)/site $(PORT)

# The page in Chromium, Firefox and WebKit, one after another: the time to its first box, its
# frame rate over WEB_SECONDS seconds, and the program's own share of each frame.
WEB_SECONDS ?= 5
bench-web: web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@node bench/web/frame_rate.mjs $(WEB)/site $(WEB_SECONDS)

# The browser tests live in the normal test build, told where the web build is, and drive
# Debian's Chromium, Firefox ESR and WebKitGTK (the first two through puppeteer-core, installed
# from its lock file; WebKit through WebDriver).
test-web: deps web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_WEB_BUILD=$(abspath $(WEB)) >/dev/null
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS) -L web

# The release build installed under PREFIX (DESTDIR, when set, is put in front of it).
install: release
	@cmake --install $(RELEASE) --prefix $(PREFIX)

# The three packages, each in $(PACKAGE): the .deb from the release build through CPack, the
# Windows programs as a zip, the page's static site as a zip.
package-deps:
	@scripts/install-package-deps

package: deps package-deps
	@cmake -S . -B $(RELEASE) $(CMAKE_RELEASE) -DTESSARINE_PACKAGE_FOLDER=$(abspath $(PACKAGE)) >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@cd $(RELEASE) && cpack -G DEB

package-windows: package-deps windows
	@cmake -S . -B $(WINDOWS) $(CMAKE_WINDOWS) -DTESSARINE_PACKAGE_FOLDER=$(abspath $(PACKAGE)) >/dev/null
	@cmake --build $(WINDOWS) --target package-windows

package-web: package-deps web
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB) $(CMAKE_WEB) \
		-DTESSARINE_PACKAGE_FOLDER=$(abspath $(PACKAGE)) >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB) --target package-web

# The packages' tests, label `package`, in the normal test build told where the packages and the
# release build are: make install into a folder of its own, the .deb through lintian and apt, the
# Windows zip unpacked and run under Wine, the web zip served by a server that is not ours.
test-package: deps package package-windows package-web
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_PACKAGES=$(abspath $(PACKAGE)) \
		-DTESSARINE_WINDOWS_BUILD=$(abspath $(WINDOWS)) -DTESSARINE_WEB_BUILD=$(abspath $(WEB)) >/dev/null
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS) -L package

# The tracer alone for five more architectures (seven builds: armhf with and without NEON, s390x
# plain and for z13), with Debian's cross compilers and toolchain files of our own, each in its
# own folder under $(CROSS). The cross tests run them under qemu-user against the test build's
# tracer, one CTest test per architecture, comparing digests up to CROSS_STEPS steps.
CROSS := build/cross
CROSS_ARCHITECTURES := aarch64 armhf armhf-neon riscv64 ppc64el s390x s390x-z13
CROSS_STEPS ?= 10000
CMAKE_CROSS := -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TRACER_ONLY=ON

cross-deps:
	@scripts/install-cross-deps

cross: cross-deps
	@for arch in $(CROSS_ARCHITECTURES); do \
		cmake -S . -B $(CROSS)/$$arch -DCMAKE_TOOLCHAIN_FILE=cmake/cross/$$arch.cmake \
			$(CMAKE_CROSS) >/dev/null && \
		cmake --build $(CROSS)/$$arch -j $(JOBS) || exit 1; \
	done

# Only what the cross tests run is built in the test build; the label `cross` selects them.
test-cross: deps cross
	@cmake -S . -B $(TESTING) $(CMAKE_TESTING) -DTESSARINE_CROSS_BUILDS=$(abspath $(CROSS)) \
		-DTESSARINE_CROSS_STEPS=$(CROSS_STEPS) >/dev/null
	@cmake --build $(TESTING) -j $(JOBS) --target cross_trace_tests
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS) -L cross

clean:
	rm -rf build
