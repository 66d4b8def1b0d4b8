# The two commands a newcomer runs: `make run` plays the game, `make test` runs every test.
PRESET ?= dev
JOBS ?= $(shell nproc)
ARGS ?=

# A compiler cache, when present, is used for every preset (CMake sets the settings it needs with precompiled
# headers).
ifneq ($(shell command -v ccache 2>/dev/null),)
export CMAKE_CXX_COMPILER_LAUNCHER ?= ccache
endif

.PHONY: run test setup build bench city asan tsan release fuzz clean

run: build
	./build/$(PRESET)/app/zarvok $(ARGS)

test: build
	ctest --preset $(PRESET)

setup:
	@./scripts/setup

build: setup
	@test -f build/$(PRESET)/build.ninja || cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

bench:
	$(MAKE) build PRESET=release
	for b in build/release/bench/bench_*; do $$b; done

# Regenerates the city kit's data (data/templates/City.json, data/scenes/scene_night.json) from its seed.
city: setup
	@test -f build/$(PRESET)/build.ninja || cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target zk_citygen_write
	./build/$(PRESET)/tools/citygen/zk_citygen_write

# Every fuzz target for FUZZ_SECONDS (default 20) from its seed corpus; new inputs go to build/fuzz/corpus.
FUZZ_SECONDS ?= 20
fuzz: setup
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target $(patsubst fuzz/%.cpp,fuzz_%,$(wildcard fuzz/*.cpp))
	set -e; for src in fuzz/*.cpp; do t=$$(basename $$src .cpp); mkdir -p build/fuzz/corpus/$$t; \
	  echo "fuzz_$$t:"; ./build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  build/fuzz/corpus/$$t fuzz/corpus/$$t > build/fuzz/$$t.log 2>&1 || { tail -40 build/fuzz/$$t.log; exit 1; }; \
	  grep -E "stat::number_of_executed_units" build/fuzz/$$t.log; done

asan tsan release:
	$(MAKE) test PRESET=$@

clean:
	rm -rf build
