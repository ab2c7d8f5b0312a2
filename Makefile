# The project's front door. `make test` is what CI runs.
JOBS ?= $(shell nproc)
ASAN_DIR ?= build/asan
RELEASE_DIR ?= build/release
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 20
RUN_ARGS ?= --mode deathmatch --arena colosseum --bots 7 --seconds 300 --seed 1

.PHONY: deps test check-format check-layers check-standins build-test fuzz run build-release bench format clean

deps:
	@bash scripts/install-deps.sh

build-test: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVDR_SANITIZE=ON -DVDR_PCH=OFF -DVDR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)

check-format: deps
	@bash scripts/check-format.sh

# game/'s folders include only their own layer and those below (README, Layout).
check-layers:
	@bash scripts/check-layers.sh

# Builds a copy of the tree in which every stand-in header has a source file of its own.
check-standins: deps
	@JOBS=$(JOBS) bash scripts/check-standins.sh

# Formatting and the layer order are checked before anything builds; the fuzz run goes before CTest so CTest's summary
# closes the output.
test: check-format check-layers
	@$(MAKE) --no-print-directory build-test fuzz
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(ASAN_DIR) -j $(JOBS) --output-on-failure --timeout 300

# Short libFuzzer runs (clang only): the network message decoder and the server behind it, then
# the link under hostile datagrams, then the preferences and content readers. Each keeps its corpus
# and log in $(FUZZ_DIR).
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
		-DVDR_NET_FUZZ=ON -DVDR_PCH=OFF -DVDR_TESTS=OFF -DVDR_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target vdr_net_fuzz vdr_link_fuzz vdr_content_fuzz
	@run() { log=$(FUZZ_DIR)/fuzz-$$1.log; mkdir -p $(FUZZ_DIR)/corpus-$$1; \
		$(FUZZ_DIR)/platform/net/$$2 -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-$$1 > $$log 2>&1 \
			|| { tail -40 $$log; exit 1; }; \
		echo "fuzz ($$1): $$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' $$log), no crash"; }; \
	run messages wire/fuzz/vdr_net_fuzz && run link transport/fuzz/vdr_link_fuzz && \
	run content ../../apps/fuzz/vdr_content_fuzz

build-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDR_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	@$(RELEASE_DIR)/apps/valdrune/valdrune $(RUN_ARGS)

bench: build-release
	@for b in $(RELEASE_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

format:
	@git ls-files -co --exclude-standard '*.h' '*.cpp' | xargs clang-format -i
	@echo "formatted"; bash scripts/check-format.sh

clean:
	@rm -rf build
