# The two quick-start commands, and the other runs of the project.
#   make run    set up, build and start the program
#   make test   set up, build and run every test
#   make bench  the benchmarks (figures printed)
#   make fuzz   each libFuzzer target (number texts, the extended type) for
#               FUZZ_SECONDS seconds
#   make asan   the numeric core's tests under ASan and UBSan
#   make test-aarch64   every target built for 64-bit Arm, every test run
#                       under qemu-aarch64 (set-up included)
#   make bench-aarch64  the benchmarks of that build under qemu-aarch64
#   make package        build/trelvand_<version>_amd64.deb from the release build
#   make package-aarch64  build/trelvand_<version>_arm64.deb from the aarch64 build
#   make check-package, make check-package-aarch64
#                       lintian, desktop entry, metainfo, icons and the
#                       end-to-end test of the program extracted from it

FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: deps build run test asan bench fuzz screenshot clean \
	deps-aarch64 build-aarch64 test-aarch64 bench-aarch64 \
	package package-aarch64 check-package check-package-aarch64

deps:
	@scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/src/ui/Trelvand

test: build
	ctest --preset release -j $(JOBS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: build
	scripts/run-benchmarks build/release

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzer build/fuzz $(FUZZ_SECONDS)

deps-aarch64:
	@scripts/install-deps --aarch64

build-aarch64: deps-aarch64
	cmake --preset aarch64 >/dev/null
	cmake --build --preset aarch64 -j $(JOBS)

test-aarch64: build-aarch64
	ctest --preset aarch64 -j $(JOBS)

bench-aarch64: build-aarch64
	scripts/run-benchmarks build/aarch64 qemu-aarch64 -L /

package: build
	scripts/make-package build/release build

package-aarch64: build-aarch64
	scripts/make-package build/aarch64 build

check-package: package
	scripts/check-package build/trelvand_*_amd64.deb build/release

check-package-aarch64: package-aarch64
	scripts/check-package build/trelvand_*_arm64.deb build/aarch64

screenshot: build
	scripts/take-screenshot build/release/src/ui/Trelvand docs/screenshot.png

clean:
	rm -rf build
