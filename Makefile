# Front door. `make play` builds and starts the game; `make test` builds and runs every test,
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer, then the mixer tests
# under ThreadSanitizer, the browser build in headless chromium and every fuzz target for a few
# seconds. `make play-web` builds the game for the browser and serves it on this machine.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# The browser build's objects; the page and what it loads go to $(BUILD)/web.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten finds its JavaScript modules (acorn) in Debian's shared node folder, which a
# node from elsewhere does not search by itself.
EMSDK_ENV = NODE_PATH=/usr/share/nodejs
CMAKE_FLAGS ?=

FUZZ_SMOKE_SECONDS ?= 15

.PHONY: all deps build play test test-plain test-asan test-tsan test-web web play-web bench bench-frame bench-ai fuzz \
	fuzz-smoke clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/data && ../kuvaro

test: test-plain test-asan test-tsan test-web
	$(MAKE) fuzz-smoke

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKUVARO_SANITIZE=ON -DKUVARO_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKUVARO_TSAN=ON -DKUVARO_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_fsound
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -R '^(Fsound|SoundLibrary|Mixer)'

bench: build web tests/web/node_modules/.package-lock.json
	scripts/run-bench $(BUILD)

# Instructions per round frame, counted by callgrind, so that a change can be compared.
bench-frame: build
	scripts/bench-frame $(BUILD)

bench-ai: build
	scripts/bench-ai $(BUILD) $(AI_ROUNDS)

fuzz: deps
	scripts/run-fuzz $(FUZZ_SECONDS)

# Every fuzz target briefly, from its seeds: what CI runs on every change.
fuzz-smoke: deps
	KUVARO_DATA=$(abspath $(BUILD))/data scripts/run-fuzz $(FUZZ_SMOKE_SECONDS)

# The game for the browser: $(BUILD)/web/index.html and the files it loads. The data folder comes
# from the desktop build, whose tools make it.
web: build
	$(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKUVARO_WEB_DATA=$(abspath $(BUILD))/data -DKUVARO_WEB_OUT=$(abspath $(BUILD))/web >/dev/null
	$(EMSDK_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

play-web: web
	scripts/serve-web $(BUILD)/web $(WEB_PORT)

# The browser tests' driver (puppeteer-core, for Debian's chromium), as package-lock.json pins it.
tests/web/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

# The data readers' tests built for WebAssembly (32-bit), under node; then the page in chromium.
test-web: web tests/web/node_modules/.package-lock.json
	node $(WEB_BUILD)/test_data_wasm32.js
	KUVARO_BUILD=$(abspath $(BUILD)) node --test tests/web/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) build-fuzz

# A .deb of the game in Debian's games layout (game, data, launcher, manual page, copyright, changelog,
# desktop entry, AppStream metadata, icons) in $(BUILD).
.PHONY: package
package: build
	cmake --build $(BUILD) --target package

# Runs lintian on that .deb, installs it, validates its desktop entry and metadata, plays the installed
# game under Xvfb (menu, a one-player round) and removes the package again (root).
.PHONY: check-package
check-package: package
	scripts/check-package $(BUILD)
