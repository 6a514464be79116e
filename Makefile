# make play: install what is missing, build, and start the game in build/play.
# make test: the same set-up, then every test, in a normal build and in one with
#            AddressSanitizer and UndefinedBehaviorSanitizer.
# make bench: build and run the benchmarks.

BUILD      ?= build
SANBUILD   ?= build-sanitize
JOBS       ?= $(shell nproc)
PACKAGES   := cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev \
              libbenchmark-dev xvfb xdotool imagemagick x11-utils x11-xserver-utils
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: play test bench deps build build-sanitize clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing from Debian's packages:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	else \
	  echo "All build and test packages are installed."; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DHOOFSTORM_SANITIZE=ON \
	  -DHOOFSTORM_BENCH=OFF
	cmake --build $(SANBUILD) -j $(JOBS)

play: build
	cd $(BUILD)/play && ../hoofstorm

test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) $(SANBUILD)
