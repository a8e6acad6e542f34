# On a fresh Debian 12 machine:
#   make run     install what is missing, build the release preset, start the game
#   make test    install what is missing, build the dev preset (Debug + ASan/UBSan), run every test
#   make dist    the release build installed into a folder and packed: build/derrick-VERSION.tar.gz
#   make web     install what the browser build needs, build it into build/web/ (a no-op when nothing changed)
#   make web-test  serve build/web on 127.0.0.1 and play the scripts in headless Chromium
#   make fuzz    build the libFuzzer targets (clang) and run each for 60 s (FUZZ_SECONDS=N)
# Also: make bench, make format, make clean.  JOBS=N overrides the parallelism.

SHELL := /bin/bash
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

VERSION := $(shell grep -m1 -o 'derrick VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
DIST_MAX_BYTES := 3000000
FUZZ_SECONDS ?= 60

.PHONY: run test bench format clean deps release dev dist web web-test fuzz

deps:
	@tools/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: release
	./build/release/derrick

test: dev
	ctest --preset dev -j $(JOBS)

fuzz: deps
	@tools/install-deps clang libclang-rt-14-dev
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tools/run-fuzzers $(FUZZ_SECONDS)

bench: release
	@if [ -x build/release/bench/derrick_bench ]; then \
	  ./build/release/bench/derrick_bench; \
	else \
	  echo "bench: no benchmarks built yet (bench/ has no sources)"; \
	fi

# The installed tree (bin/derrick, share/derrick, the desktop entry and icon), stripped, packed;
# unpacked anywhere, bin/derrick finds its data beside it.
dist: release
	rm -rf build/dist
	cmake --install build/release --prefix $(CURDIR)/build/dist/derrick-$(VERSION) --strip
	tar -C build/dist -czf build/derrick-$(VERSION).tar.gz derrick-$(VERSION)
	@bytes=$$(stat -c %s build/derrick-$(VERSION).tar.gz); \
	  echo "dist: build/derrick-$(VERSION).tar.gz, $$bytes bytes (at most $(DIST_MAX_BYTES))"; \
	  test $$bytes -le $(DIST_MAX_BYTES) || { echo "dist: the game has grown past 3 MB" >&2; exit 1; }
web:
	@tools/install-web-deps build/web/deps/src
	@tools/build-web-libs build/web/deps/src build/web/deps/prefix $(JOBS)
	@[ -f build/web/game/build.ninja ] || cmake --preset web
	@cmake --build --preset web -j $(JOBS)

web-test: web
	node tests/web/web_test.mjs

format: deps
	tools/format

clean:
	rm -rf build
