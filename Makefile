# Thin wrapper around CMake. `make demo` sets up, builds and runs the tool on
# the bundled examples; `make check` checks the formatting (`make format`
# formats) and runs every test, plain and under AddressSanitizer +
# UndefinedBehaviorSanitizer, with warnings as errors
# (a plain `cmake` build leaves them warnings: other compilers and flags may
# warn where this one does not).
PREFIX ?= /usr/local
JOBS ?= 2
CONFIGURE = cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all setup build python demo check layout test test-sanitize format format-check install package bench fuzz fuzz-afl clean screenshots

all: build

setup:
	@bash scripts/setup.sh

build: setup
	$(CONFIGURE) >/dev/null
	cmake --build build -j$(JOBS)

# The Python module (build/python/pairwise, importable with
# PYTHONPATH=build/python); `/usr/bin/python3 -m pip install
# --no-build-isolation .` installs it.
python: setup
	$(CONFIGURE) >/dev/null
	cmake --build build -j$(JOBS) --target pairwise_python

demo: build
	./build/pairwise -f examples/consistent3.csv -m GMM -t
	./build/pairwise -f examples/missing4.csv -m PM
	./build/pairwise -f examples/windows.csv -m EVM
	./build/pairwise -f examples/panel -m gGMM
	./build/pairwise -f examples/hierarchy/goal.csv -m GMM --hierarchy

test: setup
	bash scripts/setup.sh chromium >/dev/null
	bash scripts/setup.sh python3-dask python3-distributed >/dev/null
	$(CONFIGURE) -DPAIRWISE_WERROR=ON >/dev/null
	cmake --build build -j$(JOBS)
	cd build && ctest --output-on-failure -j$(JOBS)

# -O1 as the sanitizers advise: Eigen at -O0 makes the numeric tests crawl;
# -g1 keeps the line tables the reports need and skips the rest.
test-sanitize: setup
	bash scripts/setup.sh python3-dask python3-distributed >/dev/null
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DPAIRWISE_SANITIZE=ON -DPAIRWISE_WERROR=ON >/dev/null
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ctest --output-on-failure -j$(JOBS)

# The tree as clang-format writes it (.clang-format holds the house style).
format:
	bash scripts/setup.sh clang-format >/dev/null
	bash scripts/format.sh --fix

format-check:
	bash scripts/setup.sh clang-format >/dev/null
	bash scripts/format.sh

check: format-check layout test test-sanitize

# The layout's limits: folder and file sizes, no folder including one above
# it, no include cycle, solves only in solver/, kinds not compared as strings.
layout:
	/usr/bin/python3 scripts/check_layout.py

# A PNG of every example's HTML report in build/screenshots/.
screenshots: build
	bash scripts/setup.sh chromium >/dev/null
	bash scripts/screenshots.sh build/pairwise

install: build
	cmake --install build --prefix $(PREFIX)

package: build
	cd build && cpack -G DEB

bench:
	bash bench/run.sh

# In-process libFuzzer harnesses, FUZZ_SECONDS each; fails on a finding.
FUZZ_SECONDS ?= 60
fuzz:
	bash fuzz/libfuzzer.sh $(FUZZ_SECONDS)

# The whole program under AFL++, one target per method.
fuzz-afl:
	bash fuzz/run.sh

clean:
	rm -rf build build-sanitize
