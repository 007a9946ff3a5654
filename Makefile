# Convenience front end over CMake + Ninja.
#   make run    build and start ZAM in this terminal
#   make test   build and run every test
#   make bench  build (optimised) and run the benchmarks
#   make asan   build and run every test under AddressSanitizer + UBSan

BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build run test bench asan clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zam $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build-bench/build.ninja:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAM_TESTS=OFF

bench: build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	./build-bench/zam_bench

build-asan/build.ninja:
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAM_SANITIZE=ON -DZAM_BENCH=OFF

asan: build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-asan
