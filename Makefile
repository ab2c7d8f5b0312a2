# The project's front door. `make test` is what CI runs.
JOBS ?= $(shell nproc)
ASAN_DIR ?= build/asan
RELEASE_DIR ?= build/release
RUN_ARGS ?= --headless --seconds 120

.PHONY: deps test build-test run build-release bench format clean

deps:
	@bash scripts/install-deps.sh

build-test: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVDR_SANITIZE=ON -DVDR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)

test: build-test
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_DIR) -j $(JOBS) --output-on-failure --timeout 300

build-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDR_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	@$(RELEASE_DIR)/apps/valdrune/valdrune $(RUN_ARGS)

bench: build-release
	@for b in $(RELEASE_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
