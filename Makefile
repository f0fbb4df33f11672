# QRTExport — the two user commands are `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)

.PHONY: run test build configure deps bench bench-instructions fuzz fuzz-build clean package test-package screenshot

QRTEXPORT  := $(BUILD)/qrtexport
RUN_TARGETS := qrtexport make-demo-db qrtexport-password
PACKAGE_TARGETS := qrtexport qrtexport-batch qrtexport-password make-demo-db qrt_package_files qrt_translations
SHOT_DIR   ?= screenshots

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRT_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the program, prepares the working folder run/ (settings file, demo database) and starts the
# window there.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@tools/prepare-run-dir.sh $(BUILD) $(RUN_DIR)
	@cd $(RUN_DIR) && if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		$(abspath $(QRTEXPORT)); \
	else \
		echo "No display found (DISPLAY/WAYLAND_DISPLAY unset): starting qrtexport under xvfb-run."; \
		xvfb-run -a $(abspath $(QRTEXPORT)); \
	fi

# Every test, then the non-GUI tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target for a short while.
test: build
	@tools/install-deps.sh --test-servers
	@cd $(BUILD) && ctest --output-on-failure -j 2
	@cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRT_SANITIZE=ON -DQRT_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ctest --output-on-failure -LE gui
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(if $(CI),15,10)
	@$(MAKE) --no-print-directory test-package

# The Debian package qrtexport_<version>_<arch>.deb in this folder, made by CPack from the release build.
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PACKAGE_TARGETS)
	@cd $(BUILD) && cpack -G DEB -B $(abspath $(BUILD))/package >/dev/null
	@rm -f qrtexport_*.deb && mv $(BUILD)/package/qrtexport_*.deb . && ls qrtexport_*.deb

# Installs the package, runs the installed qrtexport-batch against a demo database and purges the package
# again (as root or with password-less sudo; skipped otherwise).
test-package: package
	@tools/test-package.sh $(BUILD) qrtexport_*.deb

# PNGs of the window as `make run` shows it, with the save dialog open, and of its chart window, in
# $(SHOT_DIR) (under Xvfb). Its working folder is prepared like run/ but apart, so an open `make run` window
# does not hold its database.
screenshot: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@tools/screenshot.sh $(BUILD) $(BUILD)/screenshot-run $(SHOT_DIR)

# The parsers under libFuzzer (clang), each for FUZZ_SECONDS from the seed corpus in fuzz/corpus.
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRT_FUZZ=ON \
		-DQRT_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)

fuzz: fuzz-build
	@tools/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench: build
	@tools/run-benchmarks.sh $(BUILD)

# Every benchmark on an order of 200,000 records under valgrind's cachegrind: instruction ratios to the fetch
# floor, which repeat from run to run where CPU seconds on a shared machine do not.
bench-instructions: build
	@tools/run-benchmarks.sh $(BUILD) --instructions

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
