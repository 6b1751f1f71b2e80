# The two set-up commands: each installs what is missing, builds, and runs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# The sanitizer build (its own folder): any finding of AddressSanitizer or
# UndefinedBehaviorSanitizer fails the test that made it. Leaks are checked;
# scripts/lsan.supp names the few that libraries outside Fenrik keep on purpose.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

# The same tests built with clang, with AddressSanitizer and UBSan too, since
# some faults show with one compiler only. This build is also the fuzz build:
# its libraries carry libFuzzer's coverage instrumentation beside the
# sanitizers, so one compile serves the core's tests and every fuzz target.
# It holds the core, fenrik-cli and their tests; the window's tests run under
# the g++ sanitizers (see .ci/run for why). And a ThreadSanitizer build
# (clang, without the window: the core, fenrik-cli and their tests, which
# hold every thread).
CLANG_BUILD ?= build-clang
TSAN_BUILD ?= build-tsan
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:exitcode=66

# The fuzz targets are built in the clang build folder: every target runs for
# FUZZ_SECONDS from its seeds in fuzz/corpus/<target>/, FUZZ_JOBS at a time
# (default: one per core).
FUZZ_BUILD ?= $(CLANG_BUILD)
FUZZ_SECONDS ?= 60
# The short run of every target in CI (after replaying its seeds and
# regression inputs).
FUZZ_CI_SECONDS ?= 20
CLANG_FLAGS = -DFENRIK_FUZZ=ON -DFENRIK_GUI=OFF -DCMAKE_CXX_COMPILER=clang++-14 $(CMAKE_FLAGS)

.PHONY: run test build deps clean bench test-sanitize test-clang test-tsan fuzz fuzz-build fuzz-ci \
        install deb deb-check

# Installation: `make install PREFIX=/opt/fenrik`, DESTDIR= stages it.
PREFIX ?= /usr/local

# The Debian package is built in its own folder, for /usr, without the tests.
DEB_BUILD ?= build-deb

run: build
	scripts/run-main

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DFENRIK_SANITIZE=ON $(CMAKE_FLAGS)
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

test-clang:
	scripts/install-deps --clang
	cmake -S . -B $(CLANG_BUILD) $(CLANG_FLAGS)
	$(SANITIZE_ENV) cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

test-tsan:
	scripts/install-deps --clang
	cmake -S . -B $(TSAN_BUILD) -DFENRIK_TSAN=ON -DFENRIK_GUI=OFF -DCMAKE_CXX_COMPILER=clang++-14 $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && $(TSAN_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-build:
	scripts/install-deps --clang
	cmake -S . -B $(FUZZ_BUILD) $(CLANG_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-ci: fuzz-build
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_CI_SECONDS)

deps:
	scripts/install-deps

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# package/fenrik_<version>_<arch>.deb in $(DEB_BUILD), compiled with Debian's
# hardening flags (dpkg-buildflags), its dependencies found by dpkg-shlibdeps;
# deb-check lists it, runs lintian and installs it into a scratch root.
deb:
	scripts/install-deps
	scripts/install-deps --deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(DEB_BUILD) -DCMAKE_INSTALL_PREFIX=/usr -DFENRIK_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

deb-check: deb
	scripts/check-deb $(DEB_BUILD)/package/fenrik_*.deb

# Benchmarks: generates the inputs into $(BUILD)/bench/data (only those
# missing), runs the microbenchmarks of the inner loops, then every fenrik-cli
# command over the inputs (BENCH_REPEAT runs each, default 3) with a table of
# times against wc -l and a check of the outputs' checksums.
bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DFENRIK_PERFTESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target fenrik-cli gen_forum_log logmodel_perftests
	# The window's and the reader's rows (skipped in a build without the window).
	-cmake --build $(BUILD) -j $(JOBS) --target main_window_test reader_window_test
	BUILD=$(BUILD) scripts/bench-data
	$(BUILD)/perftests/logmodel_perftests --benchmark_min_time=0.2
	BUILD=$(BUILD) scripts/bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(CLANG_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
