# Convenience front end over CMake + Ninja.
#   make run    build and start ZAM in this terminal
#   make test   build and run every test
#   make bench  build (optimised) and run the benchmarks
#   make asan   build and run every test under AddressSanitizer + UBSan (with clang when it is there)
#   make fuzz   build the fuzz targets with clang and run each for FUZZ_SECONDS on its seeds
#   make install [PREFIX=...]   install the program, its files, the manual page and the examples
#   make package  build the Debian package
#   make web      build the web page in build-web/ (Emscripten; serve it with python3 -m http.server)
#   make web-test build the web page and test it in headless Chromium
#   make web-bench  the web page's figures (free G against the terminal program, key to stop, ...)

BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build run test bench asan fuzz clean install package web web-test web-bench

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its help files: the tests and benchmarks are built by `make test` and `make bench`.
run: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target zam
	./$(BUILD)/zam $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build-bench/build.ninja:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAM_TESTS=OFF

bench: build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	./build-bench/zam_bench

# clang's UndefinedBehaviorSanitizer sees faults that gcc's lets pass (a signed overflow in a 16-bit
# multiplication promoted to int, for one), so the sanitizer build takes clang when it is there.
ASAN_CXX ?= $(shell command -v clang++ 2>/dev/null || echo c++)

build-asan/build.ninja:
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(ASAN_CXX) -DZAM_SANITIZE=ON \
	  -DZAM_BENCH=OFF

asan: build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 20
FUZZERS = HexRecordFuzzer ConfigFuzzer KeyDecoderFuzzer KeyScriptFuzzer AssemblerFuzzer CommandLineFuzzer \
          DisassemblerFuzzer ExtendedAssemblerFuzzer \
          ListingFuzzer ConfigFileFuzzer WatchpointFuzzer CpuFuzzer HelpFuzzer \
          BlockOperationsFuzzer EditorKeysFuzzer \
          Utf8TextFuzzer

build-fuzz/build.ninja:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DZAM_FUZZ=ON -DZAM_TESTS=OFF -DZAM_BENCH=OFF

# Each target starts from the seeds in fuzz/seeds/NAME and grows its corpus in build-fuzz/corpus/NAME
# (the seeds in the repository stay as they are). A finding stops the run and leaves its input in
# build-fuzz/.
fuzz: build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	@set -e; for name in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$name; \
	  echo "== $$name"; \
	  ./build-fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -artifact_prefix=build-fuzz/$$name- -print_final_stats=1 \
	    build-fuzz/corpus/$$name fuzz/seeds/$$name 2>&1 | grep -E '^(==|INFO: Running|stat::number_of_executed_units|#[0-9]+ *DONE)|ERROR|invariant|SUMMARY' || true; \
	  test -z "$$(ls build-fuzz/$$name-* 2>/dev/null)" || { echo "$$name: finding in build-fuzz/"; exit 1; }; \
	done

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz build-web

# Install into PREFIX (default /usr/local), from an optimised build without tests.
PREFIX ?= /usr/local

build-release/build.ninja:
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAM_TESTS=OFF -DZAM_BENCH=OFF

install: build-release/build.ninja
	cmake --build build-release -j $(JOBS)
	cmake --install build-release --prefix $(PREFIX)

# A Debian package zam_<version>_<arch>.deb in build-release/.
package: build-release/build.ninja
	cmake --build build-release -j $(JOBS)
	cd build-release && cpack -G DEB

# The web page: the program built with Debian's emscripten package into build-web/, around it the
# terminal widget and the font of the npm packages that web/package-lock.json pins (installed here
# by npm ci). The help files come in code page 437 from the native build. em++ runs on node and
# needs Debian's node modules when the node on PATH is not Debian's.
WEB_BUILD = build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund --silent

$(WEB_BUILD)/build.ninja: web/node_modules/.package-lock.json
	$(WEB_ENV) emcmake cmake -S web -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DZAM_DATA_DIR=$(abspath $(BUILD))

web: $(BUILD)/build.ninja $(WEB_BUILD)/build.ninja
	cmake --build $(BUILD) --target zam_data
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser tests compare the page with the scripted console of the native build; they skip,
# saying why, when emscripten, Chromium or the npm packages cannot be had.
web-test: build
	$(WEB_ENV) web/test/run.sh

web-bench: web build-bench/build.ninja
	cmake --build build-bench -j $(JOBS) --target zam
	$(WEB_ENV) node web/bench/bench.mjs
