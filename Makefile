# The two quick-start commands, and the other runs of the project.
#   make run    set up and build what the program alone needs (build/run),
#               and start it
#   make test   set up, build and run every test
#   make bench  the benchmarks (figures printed)
#   make fuzz   each libFuzzer target (number texts, the extended type) for
#               FUZZ_SECONDS seconds
#   make asan   every test of the core and the window (its suites and the
#               end-to-end runs) under ASan and UBSan
#   make x87-oracle  the extended type against the x87 unit, ORACLE_PAIRS
#               operand pairs per operation (10^9; the normal run takes 10^7)
#   make package        build/trelvand_<version>_amd64.deb from the release build
#   make check-package  lintian, desktop entry, metainfo, icons and the
#                       end-to-end test of the program extracted from it
#   make release        every package, its bill of materials and SHA256SUMS
#                       in build/dist, checked
#   make check-reproducible  the packages of REPRODUCIBLE (release, the amd64
#                       one; or aarch64, armhf, windows) built twice from
#                       clean clones, compared byte for byte
# The cross builds, TARGET one of aarch64 (64-bit Arm Linux), armhf (32-bit
# Arm Linux) and windows (64-bit Windows), each set up by its own run:
#   make test-TARGET    everything built for TARGET, every test run under
#                       emulation (qemu-user, or wine64 for windows)
#   make bench-TARGET   the benchmarks of a Linux cross build under qemu
#   make package-TARGET, make check-package-TARGET
#                       the Debian package of a Linux cross build and its
#                       checks; for windows the installer and the portable
#                       zip, and the installer's test under Wine
#   make test-i386      the numeric core's tests built for 32-bit x86 and
#                       run on this processor (no 128-bit integer, the x87
#                       unit as the oracle)

FUZZ_SECONDS ?= 60
REPRODUCIBLE ?= release
ORACLE_PAIRS ?= 1000000000
JOBS ?= $(shell nproc)
LINUX_CROSS := aarch64 armhf
CROSS := $(LINUX_CROSS) windows
CORE_CROSS := i386
qemu_aarch64 := qemu-aarch64
qemu_armhf := qemu-arm

.PHONY: deps build run test asan bench fuzz x87-oracle screenshot clean package check-package \
	release check-reproducible \
	$(foreach step,deps build test package check-package,$(addprefix $(step)-,$(CROSS))) \
	$(foreach step,deps build test,$(addprefix $(step)-,$(CORE_CROSS))) \
	$(addprefix bench-,$(LINUX_CROSS))

deps:
	@scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run:
	@scripts/install-deps --run
	cmake --preset run >/dev/null
	cmake --build --preset run -j $(JOBS)
	build/run/src/ui/Trelvand

test: build
	ctest --preset release -j $(JOBS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	scripts/run-benchmarks build/release

x87-oracle: build
	scripts/run-x87-oracle build/release $(ORACLE_PAIRS)

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzer build/fuzz $(FUZZ_SECONDS)

package: build
	scripts/make-package build/release build

check-package: build
	scripts/check-package "$$(scripts/make-package build/release build)" build/release

release: deps
	JOBS=$(JOBS) scripts/make-release

check-reproducible: deps
	JOBS=$(JOBS) scripts/check-reproducible $(REPRODUCIBLE)

$(addprefix deps-,$(LINUX_CROSS) $(CORE_CROSS)): deps-%:
	@scripts/install-deps --$*

deps-windows:
	@scripts/install-deps --windows
	@scripts/build-windows-qt >/dev/null

$(addprefix build-,$(CROSS) $(CORE_CROSS)): build-%: deps-%
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

$(addprefix test-,$(CROSS) $(CORE_CROSS)): test-%: build-%
	ctest --preset $* -j $(JOBS)

$(addprefix bench-,$(LINUX_CROSS)): bench-%: build-%
	scripts/run-benchmarks build/$* $(qemu_$*) -L /

$(addprefix package-,$(LINUX_CROSS)): package-%: build-%
	scripts/make-package build/$* build

$(addprefix check-package-,$(LINUX_CROSS)): check-package-%: build-%
	scripts/check-package "$$(scripts/make-package build/$* build)" build/$*

package-windows: build-windows
	scripts/make-package build/windows build

check-package-windows: build-windows
	scripts/check-windows-installer $$(scripts/make-package build/windows build) build/windows

screenshot: build
	scripts/take-screenshot build/release/src/ui/Trelvand docs/screenshot.png

clean:
	rm -rf build
