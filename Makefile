# The two commands a newcomer runs: `make run` plays the game, `make test` runs every test.
PRESET ?= dev
JOBS ?= $(shell nproc)
ARGS ?=

# A compiler cache, when present, is used for every preset.
ifneq ($(shell command -v ccache 2>/dev/null),)
export CMAKE_CXX_COMPILER_LAUNCHER ?= ccache
endif

.PHONY: run test setup build bench city asan tsan release clean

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

asan tsan release:
	$(MAKE) test PRESET=$@

clean:
	rm -rf build
