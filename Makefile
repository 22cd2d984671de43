# The two quick-start commands and the project's other runs. Each verb
# installs what its preset needs (scripts/setup/install_deps.py PRESET) and
# runs a workflow preset of CMakePresets.json, which owns every build: configure,
# build, then test or package.
#   make run    set up and build what the program alone needs (build/run),
#               and start it
#   make test   set up, build and run every test (build/release)
#   make bench  the benchmarks, one at a time, figures printed
#   make fuzz   each libFuzzer target for FUZZ_SECONDS seconds
#   make asan   every test under ASan and UBSan
#   make x87-oracle  the extended type against the x87 unit, ORACLE_PAIRS
#               operand pairs per operation (10^9; the normal run takes 10^7)
#   make package        build/trelvand_<version>_amd64.deb from the tested build
#   make check-package  lintian, desktop entry, metainfo, icons and the
#                       end-to-end test of the program extracted from it
#   make screenshot     retakes docs/screenshot.png
#   make format-check   the C++ sources against .clang-format, with Debian
#                       12's clang-format (14) in dry-run mode
#   make lint           shellcheck over the shell scripts, pyflakes over the
#                       Python files
#   make release        every package, its bill of materials and SHA256SUMS
#                       in build/dist, checked; with RELEASE_URL=https://.../
#                       winget's manifests of the Windows files as well
#   make check-reproducible  the packages of REPRODUCIBLE (release, the amd64
#                       one; or aarch64, armhf, windows, web) built twice from
#                       clean clones, compared byte for byte
# The cross builds, TARGET a cross preset (aarch64, armhf, i386, windows),
# each made on the Debian release its preset names, if it names one (the
# Windows build on Debian 13: on another host in a root of Debian 13, see
# scripts/setup/on_build_release.py):
#   make test-TARGET    everything the preset builds, every test run under
#                       its emulator (qemu-user, or Wine for Windows)
#   make bench-TARGET   the benchmarks of a Linux cross build under qemu
#   make package-TARGET, make check-package-TARGET
#                       the Debian package of a Linux cross build and its
#                       checks; for windows the installer and the portable
#                       zip, and the installer's test under Wine
# The web page (preset web: emscripten, on Debian 13 or in its root, like
# the Windows build):
#   make web        the page's static files in build/web
#   make run-web    serves build/web on 127.0.0.1:WEB_PORT (8000) until Ctrl+C
#   make test-web   the core's suites built for WebAssembly under node, and
#                   the page driven in headless browsers
#   make bench-web  the page's weight, load time and CALC press, each with
#                   its target
#   make package-web  build/trelvand-<version>-web.zip, the site as a zip
# Other Debian releases, RELEASE debian13 or debian-testing, each in a root
# of its own made from Debian's packages (scripts/setup/in_debian_root.py):
#   make test-RELEASE   the whole make test inside that release
#   make quick-start-RELEASE  the same from a bare system of that release
#                       (make and git alone): the README's make test as a
#                       new user runs it, everything installed by it
#   make check-package-RELEASE  the package of make package installed with
#                       apt on a clean system of that release, checked there

JOBS ?= $(shell nproc)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)
export FUZZ_SECONDS ?= 60
export ORACLE_PAIRS ?= 1000000000
REPRODUCIBLE ?= release
WEB_PORT ?= 8000

DEBIAN_RELEASES := debian13 debian-testing
suite_debian13 := trixie
suite_debian-testing := testing

.PHONY: run test bench fuzz asan x87-oracle package check-package web run-web \
	check-package-windows screenshot format-check lint release check-reproducible clean python3 \
	$(foreach step,test quick-start check-package,$(addprefix $(step)-,$(DEBIAN_RELEASES)))

# The setup and the checks are Python, which a bare Debian lacks (a container
# image, debootstrap's minbase): every verb that runs them installs it first.
python3:
	@scripts/setup/need_python3.sh

run: python3
	scripts/setup/install_deps.py run && cmake --workflow --preset run && build/run/src/app/Trelvand

test bench x87-oracle asan: python3
	scripts/setup/install_deps.py --tests && cmake --workflow --preset $@

fuzz: python3
	scripts/setup/install_deps.py && cmake --workflow --preset $@

web: python3
	scripts/setup/on_build_release.py $@ sh -c 'scripts/setup/install_deps.py $@ && cmake --workflow --preset $@'

# The page is served as it is, from the folder that the preset builds it
# into, by Python's server (which sends .wasm as application/wasm), on this
# host: it prints the address.
run-web: web
	site=$$(scripts/lib/project.py preset-variable web TRELVAND_WEB_SITE_DIR) && \
	  python3 -u -m http.server --bind 127.0.0.1 --directory "$$site" $(WEB_PORT)

test-% bench-%: python3
	scripts/setup/on_build_release.py $* sh -c 'scripts/setup/install_deps.py $* && cmake --workflow --preset $@'

# The files that cpack writes itself (a Debian package's control files)
# take their modes from the umask: the usual one, whatever the caller's.
package: python3
	scripts/setup/install_deps.py && umask 022 && cmake --workflow --preset $@

package-%: python3
	scripts/setup/on_build_release.py $* sh -c \
	  'scripts/setup/install_deps.py $* && umask 022 && cmake --workflow --preset $@'

check-package: package
	tests/release/check_package.py "$$(cat build/release/packages-DEB.txt)" build/release

$(addprefix test-,$(DEBIAN_RELEASES)): test-%: python3
	scripts/setup/in_debian_root.py $(suite_$*) make test JOBS=$(JOBS)

# The README's make test where a new user starts: a bare root of the release
# with make and git alone, where everything else is installed by the verb.
$(addprefix quick-start-,$(DEBIAN_RELEASES)): quick-start-%: python3
	scripts/setup/in_debian_root.py --clean $(suite_$*) make test JOBS=$(JOBS)

$(addprefix check-package-,$(DEBIAN_RELEASES)): check-package-%: package
	scripts/setup/in_debian_root.py --clean --with=build $(suite_$*) \
	  scripts/setup/need_python3.sh tests/release/check_package.py --install \
	  "$$(cat build/release/packages-DEB.txt)" build/release

check-package-windows: package-windows
	scripts/setup/on_build_release.py windows tests/release/check_windows_installer.py \
	  build/windows $$(cat build/windows/packages-NSIS.txt build/windows/packages-External.txt)

check-package-%: package-%
	tests/release/check_package.py "$$(cat build/$*/packages-DEB.txt)" build/$*

screenshot: python3
	scripts/setup/install_deps.py && cmake --preset release && cmake --build --preset release && \
	  scripts/source/take_screenshot.sh build/release/src/app/Trelvand docs/screenshot.png

release: python3
	scripts/release/make_release.sh

check-reproducible: python3
	JOBS=$(JOBS) scripts/release/check_reproducible.py $(REPRODUCIBLE)

format-check: python3
	scripts/setup/install_deps.py --format-check && scripts/source/format_check.sh

lint: python3
	scripts/setup/install_deps.py --lint && scripts/source/lint.sh

clean:
	rm -rf build
