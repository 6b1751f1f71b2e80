# The two set-up commands: each installs what is missing, builds, and runs.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps clean bench

run: build
	scripts/run-main

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps

# Benchmarks: generates the inputs into $(BUILD)/bench/data (only those
# missing), runs the microbenchmarks of the inner loops, then every fenrik-cli
# command over the inputs (BENCH_REPEAT runs each, default 3) with a table of
# times against wc -l and a check of the outputs' checksums.
bench: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DFENRIK_PERFTESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target fenrik-cli gen_forum_log logmodel_perftests
	BUILD=$(BUILD) scripts/bench-data
	$(BUILD)/perftests/logmodel_perftests --benchmark_min_time=0.2
	BUILD=$(BUILD) scripts/bench

clean:
	rm -rf $(BUILD)
