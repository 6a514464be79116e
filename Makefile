# make play: install what playing needs, build the game and its pictures in build-play/, start it
#            in build-play/play.
# make test: install what the tests need as well, then every test, in a normal build (build/)
#            and in one with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
# make bench: build and run the benchmarks (in build/, with the browser page as it ships).
# make install [PREFIX=/usr/local] [DESTDIR=]: build the game and install it under PREFIX.
# make package: the Debian package, build-package/hoofstorm_VERSION_ARCH.deb.
# make package-check: the package through lintian, installed with apt-get, its installed game
#            run in a window under Xvfb, then removed again.
# make web: build the browser page into build-web/site/; make serve-web: serve it on 127.0.0.1.
# make refresh-replays: record the replay suite's games anew and write their expected digests.
# make docs-screenshots: draw README's two pictures anew with the headless runner.
# make windows: cross-build the game for 64-bit Windows into build-windows/ (SDL2 and libpng
#            built from Debian's sources once and kept there), with its zip and installer.
# make test-windows: the Windows build's tests under wine and Xvfb (docs/windows.md);
#            make test-windows-repeat [N=20] [CORES=0,1] [LOAD=1] runs them N times over.
# make test-reproducible: two builds of this commit (HEAD) from nothing in two scratch folders,
#            the Windows programs, zip, installer and source zip and the Debian package compared
#            byte for byte (some minutes: not part of test-windows).
# make test-repeat [N=20] [TESTS=REGEX] [CORES=0,1] [LOAD=1]: the chosen tests of both test
#            builds N times over, every failure counted (docs/HACKING.md).
# make fuzz: build the fuzz targets with Clang and libFuzzer, run each for FUZZ_SECONDS
#            (default 60), and keep the new corpus entries, minimised, in fuzz/corpus/.

# make splits a path at its spaces, so a checkout in such a folder would fail far from the cause.
ifneq ($(word 2,$(CURDIR)),)
$(error The folder '$(CURDIR)' has a space in its path, which make cannot work with: clone or move Hoofstorm to a path without one)
endif

# Each job its own build folder, so that one never reconfigures what another built: play and
# install, the tests (with the browser page with its test hooks inside, in build/web, and the
# benchmarks when asked for), the sanitizer build, the page alone, the package, the fuzz targets.
PLAYBUILD  ?= build-play
BUILD      ?= build
SANBUILD   ?= build-sanitize
WEBBUILD   ?= build-web
TESTWEBBUILD := $(BUILD)/web
# playwright-core for the browser tests, fetched from npm in the dependency step so that the
# build itself never needs the network.
NODE_PACKAGES ?= build-node
NODE_STAMP := $(NODE_PACKAGES)/installed.stamp
WEB_PORT   ?= 8000
JOBS       ?= $(shell nproc)
# Tests at once in each build: two more than the processors, as the long tests spend most of
# their time waiting on the game's real-time screens (those that count frames in real time
# run on their own at the end, tests/run_ctest.sh).
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) + 2 )))
# What playing needs: the compiler and make, and what the package's build needs (CMake, SDL2,
# libpng, zlib, FFmpeg's libraries for the headless runner's videos), read from Build-Depends
# in debian/control so that the two lists never part.
BUILD_DEPENDS := $(shell sh dist/build-depends.sh)
PLAY_PACKAGES := g++ make $(filter-out debhelper-compat,$(BUILD_DEPENDS))
# What the browser page needs besides: Emscripten, gzip and brotli for its precompressed
# copies (python3 serves the page), dpkg-dev to unpack the zlib source the page is built with.
WEB_PACKAGES  := $(PLAY_PACKAGES) emscripten gzip brotli python3 dpkg-dev
# What the tests and benchmarks need besides: the browser tests run the page in Chromium, the
# sanitizer build is Clang's (with its sanitizers' runtimes).
TEST_PACKAGES := $(WEB_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool strace \
                 imagemagick ffmpeg x11-utils x11-xserver-utils desktop-file-utils appstream man-db \
                 chromium clang-14 libclang-rt-14-dev lld libxtst-dev libxdamage-dev
# What making the package needs besides playing (dpkg-buildpackage, debhelper, lintian), and
# what checking it needs.
PACKAGE_PACKAGES := $(PLAY_PACKAGES) dpkg-dev debhelper lintian
PACKAGE_CHECK_PACKAGES := $(TEST_PACKAGES) $(PACKAGE_PACKAGES)
APT_LOG    := build-packages.log
ZLIB_VERSION := 1:1.2.13.dfsg-1
ZLIB_SOURCE  := $(abspath $(BUILD))/debian-sources/zlib
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Quiet builds: a line says what is being built; warnings, errors and failing tests show in full.
MAKEFLAGS  += --no-print-directory
QUIET_CMAKE := --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF
# The test builds link with LLVM's linker, a third of the time GNU ld takes for a program with
# the sanitizers' checks; what is played and packaged is linked by the default one.
TEST_LINKER := -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
PREFIX     ?= /usr/local
DESTDIR    ?=
PACKAGE_BUILD ?= build-package
FUZZBUILD  ?= build-fuzz
WINBUILD   ?= build-windows
# What the Windows build needs: Debian's MinGW-w64 (the -posix compilers: std::thread), its
# zlib, dpkg-source for the libraries' source packages, GoogleTest's sources, NSIS; and to test
# it, wine and what the window tests use. (python3 packs the zip, git the source zip.)
WINDOWS_PACKAGES := cmake make dpkg-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev \
                    libgtest-dev nsis wine64 wine python3 git
WINDOWS_TEST_PACKAGES := $(WINDOWS_PACKAGES) xvfb xdotool imagemagick x11-utils \
                    x11-xserver-utils g++ libx11-dev
# Every build of one commit gives the same files, wherever it is made: the times that go into
# them (the Windows programs' headers, the zips, the installer, the Debian package) are the
# commit's, unless the caller sets SOURCE_DATE_EPOCH (docs/windows.md, "Reproducible builds").
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
FUZZ_SECONDS ?= 60
FUZZ_CLANG ?= clang++-14
SANITIZE_CXX ?= clang++-14

.PHONY: play test bench web serve-web deps-play deps-test deps-test-packages deps-web deps-package \
        deps-package-check build-play build build-sanitize build-bench install uninstall package \
        package-check refresh-replays docs-screenshots fuzz clean windows test-windows \
        deps-windows deps-test-windows test-repeat build-test-windows test-windows-repeat \
        test-reproducible

# Installs what is missing of $(1) in one go, quietly: one line says what, the package
# manager's own output goes to $(APT_LOG), and its end is shown when something goes wrong. As
# root by itself, otherwise through sudo; where neither is there (or sudo will not let this user
# in), it prints the one line an administrator can paste, and stops with status 2.
define install_missing
	@missing=$$(for p in $(sort $(1)); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "ok installed" || printf '%s ' $$p; \
	done); \
	missing=$${missing% }; \
	[ -n "$$missing" ] || exit 0; \
	if [ "$$(id -u)" = 0 ]; then sudo=""; \
	elif command -v sudo >/dev/null 2>&1 && sudo -v 2>/dev/null; then sudo=sudo; \
	else \
	  echo "Missing Debian packages: $$missing"; \
	  echo "Installing them needs root, and user '$$(id -un)' is neither root nor let in by sudo."; \
	  echo "An administrator can install them with this line:"; \
	  echo "  apt-get install $$missing"; \
	  exit 2; \
	fi; \
	echo "Installing from Debian's packages: $$missing (log: $(APT_LOG))"; \
	if ! { $$sudo apt-get update -q && \
	       DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -q $$missing; } \
	     >$(APT_LOG) 2>&1; then \
	  echo "Installing the packages failed; the end of $(APT_LOG):"; \
	  tail -n 20 $(APT_LOG); \
	  exit 1; \
	fi
endef

deps-play:
	$(call install_missing,$(PLAY_PACKAGES))

# Node.js often comes from elsewhere than Debian, with its own npm, so Debian's are installed
# only when there is no npm at all.
NODE_DEBIAN_PACKAGES := $(if $(shell command -v npm),,nodejs npm)

deps-test: deps-test-packages $(NODE_STAMP)
	@bash cmake/fetch_debian_source.sh zlib $(ZLIB_VERSION) $(ZLIB_SOURCE)
deps-test-packages:
	$(call install_missing,$(TEST_PACKAGES) $(NODE_DEBIAN_PACKAGES))

# The browser tests' packages, as the lock file pins them, fetched again only when it changes.
$(NODE_STAMP): tests/web/package.json tests/web/package-lock.json | deps-test-packages
	@echo "Fetching playwright-core from npm for the browser tests (into $(NODE_PACKAGES)/)"
	@mkdir -p $(NODE_PACKAGES) && cp tests/web/package.json tests/web/package-lock.json $(NODE_PACKAGES)/
	@npm ci --prefix $(NODE_PACKAGES) --no-audit --no-fund --loglevel=error \
	   >$(NODE_PACKAGES)/npm.log 2>&1 || \
	 { echo "npm could not fetch the browser tests' packages; the end of $(NODE_PACKAGES)/npm.log:"; \
	   tail -n 20 $(NODE_PACKAGES)/npm.log; exit 1; }
	@touch $@

# The page's zlib is built from Debian's own source with Emscripten.
deps-web:
	$(call install_missing,$(WEB_PACKAGES))
	@bash cmake/fetch_debian_source.sh zlib $(ZLIB_VERSION) $(ZLIB_SOURCE)

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

deps-package-check:
	$(call install_missing,$(PACKAGE_CHECK_PACKAGES))

# Only the game, its tools and images.dat: no tests, no benchmarks.
build-play: deps-play
	@echo "Building the game in $(PLAYBUILD)/"
	@cmake -S . -B $(PLAYBUILD) $(QUIET_CMAKE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DHOOFSTORM_TESTS=OFF -DHOOFSTORM_BENCH=OFF -DHOOFSTORM_WEB=OFF $(PLAY_OPTIONS) >/dev/null
	@cmake --build $(PLAYBUILD) -j $(JOBS)

# The install folder is built into the game (it looks for its pictures there), so the build
# is configured for PREFIX first. DESTDIR only stages the files. The programs are stripped;
# $(PLAYBUILD)/install_manifest.txt lists every file put in place, for make uninstall.
install:
	@$(MAKE) build-play PLAY_OPTIONS=-DCMAKE_INSTALL_PREFIX=$(PREFIX)
	DESTDIR="$(DESTDIR)" cmake --install $(PLAYBUILD) --strip

# Removes what the last make install put in place (never a save, which lives elsewhere).
uninstall:
	@bash dist/uninstall.sh $(PLAYBUILD)/install_manifest.txt

# The Debian package, built by dpkg-buildpackage from debian/ on a copy of the tree in
# $(PACKAGE_BUILD)/source (so that the tree stays clean and the .deb lands in $(PACKAGE_BUILD)),
# then checked by lintian. The maintainer is DEBFULLNAME <DEBEMAIL> when both are set.
PACKAGE_MAINTAINER := $(if $(and $(DEBFULLNAME),$(DEBEMAIL)),$(DEBFULLNAME) <$(DEBEMAIL)>)
package: deps-package
	@echo "Building the Debian package in $(PACKAGE_BUILD)/ (log: $(PACKAGE_BUILD)/build.log)"
	@rm -rf $(PACKAGE_BUILD) && mkdir -p $(PACKAGE_BUILD)/source
	@tar -c --exclude='./build*' --exclude=./.git --exclude='./obj-*' . | \
	  tar -x -C $(PACKAGE_BUILD)/source
	@if [ -n "$(PACKAGE_MAINTAINER)" ]; then \
	  sed -i 's/^Maintainer: .*/Maintainer: $(PACKAGE_MAINTAINER)/' $(PACKAGE_BUILD)/source/debian/control; \
	  sed -i 's/^ -- [^>]*>/ -- $(PACKAGE_MAINTAINER)/' $(PACKAGE_BUILD)/source/debian/changelog; \
	fi
	@cd $(PACKAGE_BUILD)/source && DEB_BUILD_OPTIONS="parallel=$(JOBS) $${DEB_BUILD_OPTIONS:-}" \
	  dpkg-buildpackage -us -uc -b >../build.log 2>&1 || \
	  { echo "dpkg-buildpackage failed; the end of $(PACKAGE_BUILD)/build.log:"; \
	    tail -n 30 ../build.log; exit 1; }
	@lintian -EviIL +pedantic --fail-on error,warning,info,pedantic $(PACKAGE_BUILD)/hoofstorm_*.changes
	@ls $(PACKAGE_BUILD)/hoofstorm_*.deb

# Installs the package on this machine (replacing an installed hoofstorm), checks the installed
# game in a window and removes the package again.
package-check: package deps-package-check
	@echo "Installing the package (log: $(PACKAGE_BUILD)/apt.log)"
	@DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q \
	  ./$(PACKAGE_BUILD)/hoofstorm_*.deb >$(PACKAGE_BUILD)/apt.log 2>&1 || \
	  { tail -n 20 $(PACKAGE_BUILD)/apt.log; exit 1; }
	@status=0; \
	HOOFSTORM_INSTALLED_GAME=/usr/games/hoofstorm bash tests/window/install_test.sh \
	  /usr/games/hoofstorm /usr/games/hoofstorm-headless \
	  $(PACKAGE_BUILD)/source/debian/build/play/images.dat none || status=$$?; \
	echo "Removing the package"; \
	$(SUDO) dpkg -r hoofstorm >>$(PACKAGE_BUILD)/apt.log 2>&1 || status=1; \
	exit $$status

# The game, its tools and tests, the browser page's test build (into $(TESTWEBBUILD)); the
# benchmarks and the page as it ships are left to build-bench. Optimised as the package is,
# but with line tables only for a debugger (-g1: all a failing test's backtrace needs, and a
# fifth quicker to compile than the package's full -g).
build: deps-test
	@echo "Building the game, its tests and the browser page's test build in $(BUILD)/"
	@cmake -S . -B $(BUILD) $(QUIET_CMAKE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DHOOFSTORM_TESTS=ON \
	  -DHOOFSTORM_BENCH=ON -DHOOFSTORM_WEB=ON -DHOOFSTORM_WEB_DIR=$(abspath $(TESTWEBBUILD)) \
	  $(TEST_LINKER) \
	  -DHOOFSTORM_WEB_TEST_PACKAGES=$(abspath $(NODE_PACKAGES))/node_modules \
	  -DHOOFSTORM_ZLIB_SOURCE=$(ZLIB_SOURCE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The page alone, in $(WEBBUILD): images.dat from the play build, the game through Emscripten.
web: deps-web
	@echo "Building the browser page in $(WEBBUILD)/"
	@cmake -S . -B $(PLAYBUILD) $(QUIET_CMAKE) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DHOOFSTORM_TESTS=OFF -DHOOFSTORM_BENCH=OFF -DHOOFSTORM_WEB=ON \
	  -DHOOFSTORM_WEB_DIR=$(abspath $(WEBBUILD)) -DHOOFSTORM_ZLIB_SOURCE=$(ZLIB_SOURCE) >/dev/null
	@cmake --build $(PLAYBUILD) -j $(JOBS) --target web

# Only the site folder, with the headers a host should send (tools/web/serve_site.py).
serve-web: web
	@echo "Hoofstorm in the browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	python3 tools/web/serve_site.py $(WEBBUILD)/site $(WEB_PORT)

# With Clang, which compiles the sanitizers' checks in well under half the time GCC takes (the
# build of the tests and the package stay GCC's, so the code is compiled by both). A folder
# configured for another compiler starts afresh: CMake would otherwise clear its settings and
# forget the options given here.
build-sanitize: deps-test
	@echo "Building the game and its tests with the sanitizers in $(SANBUILD)/"
	@compiler=$$(command -v $(SANITIZE_CXX)) || { echo "$(SANITIZE_CXX) is not installed"; exit 1; }; \
	if [ -f $(SANBUILD)/CMakeCache.txt ] && \
	   ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$$compiler" $(SANBUILD)/CMakeCache.txt; then \
	  rm -rf $(SANBUILD)/CMakeCache.txt $(SANBUILD)/CMakeFiles; \
	fi
	@cmake -S . -B $(SANBUILD) $(QUIET_CMAKE) -DCMAKE_BUILD_TYPE=Debug -DHOOFSTORM_SANITIZE=ON \
	  -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DHOOFSTORM_BENCH=OFF $(TEST_LINKER) >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)

play: build-play
	cd $(PLAYBUILD)/play && ../hoofstorm

# Each test cleans up after itself: the runs get a temporary folder of their own inside the
# usual one, open to all as /tmp is (some tests run as an unprivileged player), and it must be
# empty again when they end.
test: build build-sanitize
	@tmp=$$(mktemp -d "$${TMPDIR:-/tmp}/hoofstorm-make-test.XXXXXX") && chmod 1777 "$$tmp" || exit 1; \
	status=0; \
	TMPDIR="$$tmp" bash tests/run_ctest.sh $(TEST_JOBS) $(BUILD) $(SANBUILD) || status=1; \
	left=$$(ls -A "$$tmp"); \
	if [ -n "$$left" ]; then \
	  echo "The tests left this behind in the temporary folder:"; echo "$$left"; status=1; \
	fi; \
	rm -rf "$$tmp"; exit $$status

# The chosen tests of both test builds again and again: N rounds (default 20) of the tests
# CTest's -R TESTS picks (default every one), on the processors CORES names (taskset's list,
# say 0,1; default all), with LOAD=1 a second copy of each round beside it. It counts every
# failure by test and fails when any test failed once (tests/repeat_tests.sh).
N     ?= 20
TESTS ?= .
LOAD  ?= 0
CORES ?=
test-repeat: build build-sanitize
	@tmp=$$(mktemp -d "$${TMPDIR:-/tmp}/hoofstorm-test-repeat.XXXXXX") && chmod 1777 "$$tmp" || exit 1; \
	status=0; \
	jobs=$(TEST_JOBS); \
	$(if $(CORES),jobs=$$(( $$(taskset -c $(CORES) nproc) + 2 ));) \
	TMPDIR="$$tmp" $(if $(CORES),taskset -c $(CORES)) bash tests/repeat_tests.sh $(N) '$(TESTS)' \
	  $$jobs $(LOAD) $(BUILD) $(SANBUILD) || status=1; \
	rm -rf "$$tmp"; exit $$status

# Each target runs on a working copy of its kept corpus; what it finds is then merged down to
# the smallest set that reaches the same code (edges, not hit counts, to keep it small) and put
# back in the tree. A crash is kept in fuzz/crashes/<name>/ (make test replays it) and makes
# this fail once every target has run.
fuzz: deps-test
	cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CLANG) \
	  -DHOOFSTORM_FUZZ=ON -DHOOFSTORM_TESTS=OFF -DHOOFSTORM_WINDOW=OFF -DHOOFSTORM_BENCH=OFF
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_targets
	@failed=""; \
	for source in fuzz/*_fuzz.cpp; do \
	  name=$$(basename $$source _fuzz.cpp); \
	  build=$(abspath $(FUZZBUILD)); kept=$(CURDIR)/fuzz/corpus/$$name; \
	  work=$$build/corpus-work/$$name; merged=$$build/corpus-merged/$$name; \
	  rm -rf $$work $$merged && mkdir -p $$work $$merged $$kept $(CURDIR)/fuzz/crashes/$$name; \
	  cp $$kept/* $$work/ 2>/dev/null; \
	  echo "== $$name: $(FUZZ_SECONDS) s"; \
	  $$build/fuzz/$${name}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/fuzz/crashes/$$name/ $$work > $$build/$$name.log 2>&1 || \
	    { failed="$$failed $$name"; tail -n 30 $$build/$$name.log; }; \
	  grep -E "^stat::(number_of_executed_units|new_units_added)" $$build/$$name.log; \
	  $$build/fuzz/$${name}_fuzz -merge=1 -use_counters=0 $$merged $$work \
	    > $$build/$$name-merge.log 2>&1 && \
	    rm -rf $$kept && cp -r $$merged $$kept && \
	    echo "   corpus: $$(ls $$kept | wc -l) files, $$(cat $$kept/* | wc -c) bytes"; \
	done; \
	if [ -n "$$failed" ]; then echo "Fuzzing found faults in:$$failed (see fuzz/crashes/)"; exit 1; fi

deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES))

deps-test-windows:
	$(call install_missing,$(WINDOWS_TEST_PACKAGES))

# The libraries first (cmake/windows/build-libraries.sh prints their folder, built once a
# version), then the programs, the zip and the installer. The tests are configured in and
# built by test-windows.
$(WINBUILD)/CMakeCache.txt: deps-windows
	@libraries=$$(bash cmake/windows/build-libraries.sh $(WINBUILD) $(JOBS)) && \
	cmake -S . -B $(WINBUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/windows/mingw-w64-x86_64.cmake) \
	  -DHOOFSTORM_WINDOWS_LIBRARIES=$$libraries -DHOOFSTORM_TESTS=ON >$(WINBUILD)/cmake.log || \
	  { cat $(WINBUILD)/cmake.log; exit 1; }

windows: $(WINBUILD)/CMakeCache.txt
	cmake --build $(WINBUILD) -j $(JOBS) --target windows_zip windows_installer
	@echo "Made $$(ls $(WINBUILD)/hoofstorm-*-windows-x64.zip), $$(ls $(WINBUILD)/hoofstorm-*-setup-x64.exe)" \
	  "and $$(ls $(WINBUILD)/hoofstorm-*-source.zip 2>/dev/null || echo 'no source zip (not a git checkout)')"

# The Windows build's tests under wine64 and Xvfb (tests/windows/run_windows_tests.sh): the unit
# tests through CTest beside the window game as unpacked from the zip and the installer. The
# Linux runner plays back a game recorded on Windows (built here when make test has not).
build-test-windows: $(WINBUILD)/CMakeCache.txt deps-test-windows
	cmake --build $(WINBUILD) -j $(JOBS)
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake --build $(BUILD) -j $(JOBS) --target hoofstorm-headless; \
	 else $(MAKE) --no-print-directory build-play; fi
	@if [ -f $(BUILD)/CMakeCache.txt ]; then echo $(BUILD)/hoofstorm-headless; \
	 else echo $(PLAYBUILD)/hoofstorm-headless; fi > $(WINBUILD)/linux-runner.txt

test-windows: build-test-windows
	@bash tests/windows/run_windows_tests.sh $(WINBUILD) "$$(cat $(WINBUILD)/linux-runner.txt)" \
	  $(JOBS) $(WINBUILD)/unit-tests.log

# make test-windows-repeat [N=20] [CORES=0,1] [LOAD=1]: the Windows tests N times over (with
# LOAD=1 two runs at once each time); it fails when any run failed, and keeps the output of
# each failed run in $(WINBUILD)/repeat/.
test-windows-repeat: build-test-windows
	@rm -rf $(WINBUILD)/repeat && mkdir -p $(WINBUILD)/repeat; \
	runner=$$(cat $(WINBUILD)/linux-runner.txt); copies=$$([ "$(LOAD)" = 1 ] && echo 2 || echo 1); \
	jobs=$(JOBS); $(if $(CORES),jobs=$$(( $$(taskset -c $(CORES) nproc) + 2 ));) \
	failed=0; started=$$(date +%s); \
	for round in $$(seq $(N)); do \
	  pids=""; \
	  for copy in $$(seq $$copies); do \
	    out=$(WINBUILD)/repeat/round-$$round-copy-$$copy; \
	    $(if $(CORES),taskset -c $(CORES)) bash tests/windows/run_windows_tests.sh $(WINBUILD) \
	      "$$runner" $$jobs $$out.unit.log >$$out.log 2>&1 & pids="$$pids $$!"; \
	  done; \
	  bad=""; copy=0; \
	  for pid in $$pids; do \
	    copy=$$((copy + 1)); out=$(WINBUILD)/repeat/round-$$round-copy-$$copy; \
	    if wait $$pid; then rm -f $$out.log $$out.unit.log; \
	    else failed=$$((failed + 1)); bad="$$bad $$out.log"; fi; \
	  done; \
	  echo "round $$round of $(N): $${bad:-every test passed} ($$(( $$(date +%s) - started )) s so far)"; \
	done; \
	echo "$$(( $(N) * copies )) runs of the Windows tests, $$failed failed"; \
	[ $$failed = 0 ]

# Each build clones this commit into a folder of its own and makes everything from nothing,
# the Windows libraries too (tests/windows/reproducible_test.sh).
test-reproducible: deps-windows deps-package
	@bash tests/windows/reproducible_test.sh . $(JOBS)

# The benchmarks and the page as it ships, which a plain build of $(BUILD) leaves out (the
# tests need neither).
build-bench: build
	@echo "Building the benchmarks and the shipped browser page in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks web-site

bench: build-bench
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b || exit 1; done
	@echo "== bench/video/video_bench.sh"
	@bash bench/video/video_bench.sh $(BUILD)/hoofstorm-headless $(BUILD)/play/images.dat tests/replays
	@echo "== bench/web/page_bench.js"
	@HOOFSTORM_WEB_RELEASE_PAGE=$(TESTWEBBUILD)/site HOOFSTORM_WEB_PAGE=$(TESTWEBBUILD)/test \
	  NODE_PATH=$(NODE_PACKAGES)/node_modules node bench/web/page_bench.js

refresh-replays: build
	bash tests/replays/refresh.sh $(BUILD)

# The pictures at the top of README, drawn anew by the headless runner from their script.
docs-screenshots: build-play
	@tmp=$$(mktemp -d) && cp $(PLAYBUILD)/play/images.dat "$$tmp/" && \
	$(PLAYBUILD)/hoofstorm-headless --dir "$$tmp" --script docs/images/screenshots.script \
	  --max-seconds 120 >/dev/null && cp "$$tmp/menu.png" "$$tmp/level.png" docs/images/; \
	status=$$?; rm -rf "$$tmp"; exit $$status

clean:
	rm -rf $(PLAYBUILD) $(BUILD) $(SANBUILD) $(WEBBUILD) $(NODE_PACKAGES) $(PACKAGE_BUILD) \
	  $(FUZZBUILD) $(WINBUILD) $(APT_LOG)
