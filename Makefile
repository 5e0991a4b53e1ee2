# make run: set up, build and start the tour lesson. make test: build and run every test,
# also under AddressSanitizer and UndefinedBehaviorSanitizer. make fuzz: run every fuzz target
# for FUZZ_SECONDS. Each installs only the packages its purpose needs (tools/install-deps.sh).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# WERROR=ON makes every warning an error in each build started here, as CI does (.ci/run); by
# default warnings are only shown, so that a compiler newer than CI's never stops the work.
WERROR ?= OFF
WARNINGS = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WARNINGS)

.PHONY: all deps-build deps-test deps-fuzz build run test test-plain test-sanitize bench fuzz \
	format clean

all: build

deps-build deps-test deps-fuzz deps-web:
	@bash tools/install-deps.sh $(@:deps-%=%)

# A build folder that this starts leaves the tests out, so that running needs none of the test
# packages; once make test has turned them on they stay on.
build: deps-build
	$(CONFIGURE) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTOVEK_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tovek examples/tour.tvk

test: test-plain test-sanitize test-web

test-plain: deps-test
	$(CONFIGURE) -DTOVEK_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps-test
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOVEK_SANITIZE=ON -DTOVEK_TESTS=ON \
		$(WARNINGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The page in Debian's Chromium, headless, next to the native tovek (the plain build's) run on
# the same lessons with the same keys; puppeteer-core comes with the page's npm packages. The
# page tested is make web's with the module that keeps Asyncify's checks (build-web-checked/),
# so that a wait the build takes for none fails the tests.
.PHONY: test-web
test-web: deps-test web
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	[ -d web/node_modules ] || npm ci --prefix web
	cmake --build $(WEB_BUILD) --target tovek_web_checked -j $(JOBS)
	rm -rf $(WEB_CHECKED_OUT)
	cp -r $(WEB_OUT) $(WEB_CHECKED_OUT)
	cp $(WEB_BUILD)/checked/tovek.js $(WEB_BUILD)/checked/tovek.wasm $(WEB_CHECKED_OUT)/
	TOVEK=$(BUILD)/tovek TOVEK_WEB_DIR=$(WEB_CHECKED_OUT) node --test tests/web/*_test.mjs

# Benchmarks, in a build folder of their own; never part of make test. bench/setup.sh installs
# what they need; the page's benchmark measures what make web builds.
bench: web
	bash bench/run.sh build-bench

# libFuzzer targets built with clang, with both sanitizers; all of them run at once.
fuzz: deps-fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		$(WARNINGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The layout that make test checks (tools/check-format.sh), by the same clang-format.
CLANG_FORMAT ?= clang-format-14
format:
	$(CLANG_FORMAT) -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(GLYPH_BUILD) $(WEB_OUT) \
		$(WEB_CHECKED_OUT)

# make install (PREFIX, DESTDIR as usual), make uninstall (undoes the last make install, from
# its copy of CMake's install_manifest.txt, which every install rewrites) and make package (the
# Debian package tovek_VERSION-1_ARCH.deb in the build folder). packaging/install.cmake says
# what goes where.
PREFIX ?= /usr/local
.PHONY: install uninstall package

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed_files.txt

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/installed_files.txt -P packaging/uninstall.cmake

# The package carries the page, which its classroom server serves to the students.
package: build web
	cd $(BUILD) && cpack -G DEB

# make web: the page in build-web/, a folder that works wherever it is copied. The interpreter is
# built to WebAssembly with emscripten (build-emscripten/), the PC's character shapes written
# for it by the native tovek-glyph-table (build-glyphs/); the page's files come from web/, the
# zip library from its npm packages. The folder is to stay under 1 MB gzip-compressed, so
# esbuild minifies the page's scripts and styles file by file (modules stay modules, each under
# its own name) and keeps of the zip library only the streaming reader the page opens lesson
# packs with, with the library's licence line. Nothing it writes is newer than the browsers
# schools have from 2022 on.
WEB_BUILD ?= build-emscripten
GLYPH_BUILD ?= build-glyphs
WEB_OUT ?= build-web
WEB_CHECKED_OUT ?= build-web-checked
WEB_BUDGET_BYTES = 1000000
WEB_BROWSERS = chrome95,edge95,firefox100,safari15.2
ZIP_LIBRARY = web/node_modules/fflate
ZIP_LIBRARY_NOTICE = fflate $$(node -p "require('./$(ZIP_LIBRARY)/package.json').version") | \
	$$(head -n 1 $(ZIP_LIBRARY)/LICENSE) | $$(grep -m 1 '^Copyright' $(ZIP_LIBRARY)/LICENSE)
.PHONY: web deps-web

web: deps-web
	cmake -S . -B $(GLYPH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEK_TESTS=OFF \
		-DTOVEK_WINDOW=OFF $(WARNINGS)
	cmake --build $(GLYPH_BUILD) --target tovek-glyph-table -j $(JOBS)
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DTOVEK_GLYPH_TOOL=$(CURDIR)/$(GLYPH_BUILD)/tovek-glyph-table $(WARNINGS)
	cmake --build $(WEB_BUILD) -j $(JOBS)
	[ -d web/node_modules ] || npm ci --prefix web
	rm -rf $(WEB_OUT)
	mkdir -p $(WEB_OUT)
	cp web/index.html $(WEB_BUILD)/tovek.js $(WEB_BUILD)/tovek.wasm $(WEB_OUT)/
	esbuild --minify --target=$(WEB_BROWSERS) --log-level=warning --outdir=$(WEB_OUT) \
		web/*.js web/*.css
	echo "export { Unzip, UnzipInflate } from './$(ZIP_LIBRARY)/esm/browser.js';" | \
		esbuild --bundle --minify --format=iife --global-name=fflate \
		--target=$(WEB_BROWSERS) --log-level=warning --outfile=$(WEB_OUT)/fflate.js \
		--banner:js="/*! $(ZIP_LIBRARY_NOTICE) */"
	@size=$$(for file in $(WEB_OUT)/*; do gzip -9c "$$file" | wc -c; done | \
		awk '{ sum += $$1 } END { print sum }'); \
	echo "$(WEB_OUT)/: $$size bytes gzip-compressed (budget $(WEB_BUDGET_BYTES))"; \
	[ "$$size" -lt $(WEB_BUDGET_BYTES) ]
