# make play: install what playing needs, build the game and its pictures, start it in build/play.
# make test: install what the tests need as well, then every test, in a normal build and in one
#            with AddressSanitizer and UndefinedBehaviorSanitizer.
# make bench: build and run the benchmarks.

BUILD      ?= build
SANBUILD   ?= build-sanitize
JOBS       ?= $(shell nproc)
# What playing needs: the compiler, CMake, SDL2 and libpng.
PLAY_PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev
# What the tests and benchmarks need besides.
TEST_PACKAGES := $(PLAY_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool strace \
                 imagemagick x11-utils x11-xserver-utils
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT_LOG    := $(BUILD)/packages.log

.PHONY: play test bench deps-play deps-test build-play build build-sanitize clean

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

# Only the game, its tools and images.dat: no tests, no benchmarks.
build-play: deps-play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOOFSTORM_TESTS=OFF \
	  -DHOOFSTORM_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(SANBUILD)
