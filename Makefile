# Convenience front end over CMake + Ninja.
#   make run    build and start ZAM in this terminal
#   make test   build and run every test
#   make bench  build (optimised) and run the benchmarks
#   make asan   build and run every test under AddressSanitizer + UBSan
#   make install [PREFIX=...]   install the program, its files, the manual page and the examples
#   make package  build the Debian package

BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build run test bench asan clean install package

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
