# make play: install what playing needs, build the game and its pictures, start it in build/play.
# make test: install what the tests need as well, then every test, in a normal build and in one
#            with AddressSanitizer and UndefinedBehaviorSanitizer.
# make bench: build and run the benchmarks.
# make install [PREFIX=/usr/local] [DESTDIR=]: build the game and install it under PREFIX.
# make package: the Debian package, build-package/hoofstorm_VERSION_ARCH.deb.
# make package-check: the package through lintian, installed with apt-get, its installed game
#            run in a window under Xvfb, then removed again.
# make refresh-replays: record the replay suite's games anew and write their expected digests.

BUILD      ?= build
SANBUILD   ?= build-sanitize
JOBS       ?= $(shell nproc)
# What playing needs: the compiler, CMake, SDL2, libpng and zlib.
PLAY_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev
# What the tests and benchmarks need besides.
TEST_PACKAGES := $(PLAY_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool strace \
                 imagemagick x11-utils x11-xserver-utils desktop-file-utils appstream man-db
# What making the package needs besides playing (dependencies from the shared libraries, the
# hardening flags), and what checking it needs.
PACKAGE_PACKAGES := $(PLAY_PACKAGES) dpkg-dev file
PACKAGE_CHECK_PACKAGES := $(TEST_PACKAGES) $(PACKAGE_PACKAGES) lintian
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT_LOG    := $(BUILD)/packages.log
PREFIX     ?= /usr/local
DESTDIR    ?=
PACKAGE_BUILD ?= build-package

.PHONY: play test bench deps-play deps-test deps-package deps-package-check build-play build \
        build-sanitize install package package-check refresh-replays clean

# Installs what is missing of $(1), quietly: one line says what, the package manager's own
# output goes to $(APT_LOG), and its end is shown when something goes wrong.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  mkdir -p $(BUILD); \
	  echo "Installing from Debian's packages:$$missing (log: $(APT_LOG))"; \
	  if ! { $(SUDO) apt-get update -q && \
	         DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; } \
	       >$(APT_LOG) 2>&1; then \
	    echo "Installing the packages failed; the end of $(APT_LOG):"; \
	    tail -n 20 $(APT_LOG); \
	    exit 1; \
	  fi; \
	fi
endef

deps-play:
	$(call install_missing,$(PLAY_PACKAGES))

deps-test:
	$(call install_missing,$(TEST_PACKAGES))

deps-package:
	$(call install_missing,$(PACKAGE_PACKAGES))

deps-package-check:
	$(call install_missing,$(PACKAGE_CHECK_PACKAGES))

# Only the game, its tools and images.dat: no tests, no benchmarks.
build-play: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOFSTORM_TESTS=OFF \
	  -DHOOFSTORM_BENCH=OFF $(PLAY_OPTIONS)
	cmake --build $(BUILD) -j $(JOBS)

# The install folder is built into the game (it looks for its pictures there), so the build
# is configured for PREFIX first. DESTDIR only stages the files.
install:
	$(MAKE) build-play PLAY_OPTIONS=-DCMAKE_INSTALL_PREFIX=$(PREFIX)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Installed the Debian way (/usr, the program in /usr/games), with Debian's hardening flags.
package: deps-package
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games -DHOOFSTORM_TESTS=OFF -DHOOFSTORM_BENCH=OFF \
	  -DHOOFSTORM_PACKAGE=ON
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# Installs the package on this machine (replacing an installed hoofstorm) and removes it again.
package-check: package deps-package-check
	lintian --fail-on error $(PACKAGE_BUILD)/hoofstorm_*.deb
	@echo "Installing the package (log: $(PACKAGE_BUILD)/apt.log)"
	@DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q \
	  ./$(PACKAGE_BUILD)/hoofstorm_*.deb >$(PACKAGE_BUILD)/apt.log 2>&1 || \
	  { tail -n 20 $(PACKAGE_BUILD)/apt.log; exit 1; }
	@status=0; \
	HOOFSTORM_INSTALLED_GAME=/usr/games/hoofstorm bash tests/window/install_test.sh \
	  /usr/games/hoofstorm $(PACKAGE_BUILD)/hoofstorm-headless $(PACKAGE_BUILD)/play/images.dat \
	  none || status=$$?; \
	echo "Removing the package"; \
	$(SUDO) dpkg -r hoofstorm >>$(PACKAGE_BUILD)/apt.log 2>&1 || status=1; \
	exit $$status

build: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOFSTORM_TESTS=ON \
	  -DHOOFSTORM_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps-test
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DHOOFSTORM_SANITIZE=ON \
	  -DHOOFSTORM_BENCH=OFF
	cmake --build $(SANBUILD) -j $(JOBS)

play: build-play
	cd $(BUILD)/play && ../hoofstorm

test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b || exit 1; done

refresh-replays: build
	bash tests/replays/refresh.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANBUILD) $(PACKAGE_BUILD)
