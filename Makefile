# QRTExport — the two user commands are `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)

.PHONY: run test build configure deps bench clean

QRTEXPORT  := $(BUILD)/qrtexport
RUN_TARGETS := qrtexport make-demo-db qrtexport-password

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

# Every test, then the non-GUI tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j 2
	@cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRT_SANITIZE=ON -DQRT_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ctest --output-on-failure -LE gui

bench: build
	@tools/run-benchmarks.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
