# make       builds Jaglens (viewer, tests, tools, benchmarks) in build/
# make run   builds Jaglens and starts the viewer in build/run/
# make test  builds Jaglens and runs every test under Xvfb on Mesa's llvmpipe
BUILD_DIR ?= build
# cmake --build runs make again; its directory lines are noise here.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)

SANITIZE_DIR ?= build-asan

.DEFAULT_GOAL := build
.PHONY: run test test-sanitize build deps configure clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Without a display there is nothing to build for: say so before a minute of building.
run:
	@bash scripts/run-viewer.sh --check-display $(BUILD_DIR)/run $(BUILD_DIR)/jaglens
	@$(MAKE) build
	@bash scripts/run-viewer.sh $(BUILD_DIR)/run $(BUILD_DIR)/jaglens

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJAGLENS_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@bash scripts/run-tests.sh $(SANITIZE_DIR) --sanitize

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
