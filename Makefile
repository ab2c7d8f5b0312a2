# The project's front door. `make test` is what CI runs.
JOBS ?= $(shell nproc)
ASAN_DIR ?= build/asan
RELEASE_DIR ?= build/release
FUZZ_DIR ?= build/fuzz
FRONTEND_DIR ?= build/play
FRONTEND_TEST_DIR ?= build/frontend-test
STANDINS_DIR ?= build/standins
FUZZ_SECONDS ?= 20
# CI installs the packages once and sets SKIP_DEPS for the stages after.
SKIP_DEPS ?=
# GCC 12's runtime can take a dynamic TLS block for an old glibc's and give the leak check a bogus
# range to scan, which kills its tracer now and then at exit (a dlopen'd GL driver has such blocks).
CTEST_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
RUN_ARGS ?= --mode deathmatch --arena colosseum --bots 7 --seconds 300 --seed 1

.PHONY: deps deps-frontend play build-frontend test-frontend test ctest-sanitizer test-optimized check-format check-layers check-standins build-test fuzz run \
	configure-release build-release bench bench-once format clean

deps:
	@[ -n "$(SKIP_DEPS)" ] || bash scripts/install-deps.sh

deps-frontend:
	@[ -n "$(SKIP_DEPS)" ] || bash scripts/install-deps.sh --frontend

# The game in a window (the desktop front end, an optimized build of its own): the menu opens;
# PLAY_ARGS passes flags, e.g. PLAY_ARGS="--spectate --mode team-deathmatch --bots 5".
PLAY_ARGS ?=
build-frontend: deps-frontend
	@cmake -S . -B $(FRONTEND_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDR_TESTS=OFF -DVDR_FRONTEND=ON >/dev/null
	@cmake --build $(FRONTEND_DIR) -j $(JOBS) --target valdrune

play: build-frontend
	@$(FRONTEND_DIR)/apps/valdrune/valdrune --window $(PLAY_ARGS)

# The front end's tests on the sanitizer build with the front end in, each in an Xvfb of its own;
# the screenshots stay in $(FRONTEND_TEST_DIR)/frontend-shots.
test-frontend: deps-frontend
	@cmake -S . -B $(FRONTEND_TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVDR_SANITIZE=ON -DVDR_SHARED_LIBS=ON \
		-DVDR_PCH=OFF -DVDR_BENCH=OFF -DVDR_FRONTEND=ON >/dev/null
	@cmake --build $(FRONTEND_TEST_DIR) -j $(JOBS) --target test_platform_frontend valdrune
	@$(CTEST_ENV) ctest --test-dir $(FRONTEND_TEST_DIR) -L frontend -j $(JOBS) --output-on-failure --timeout 300
	@echo "test-frontend: screenshots in $(FRONTEND_TEST_DIR)/frontend-shots"

build-test: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVDR_SANITIZE=ON -DVDR_SHARED_LIBS=ON -DVDR_PCH=OFF -DVDR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)

check-format: deps
	@bash scripts/check-format.sh

# game/'s folders include only their own layer and those below (README, Layout).
check-layers:
	@bash scripts/check-layers.sh

# Builds a copy of the tree in which every stand-in header has a source file of its own, optimized
# and with the tests and benchmarks ($(STANDINS_DIR)).
check-standins: deps
	@JOBS=$(JOBS) STANDINS_DIR=$(STANDINS_DIR) bash scripts/check-standins.sh

# CTest on that optimized build, where a timing the sanitizers hide shows; then every test program
# run whole, in its own order and shuffled, where a test that leans on an earlier one's leftovers
# fails; then every benchmark once.
test-optimized: check-standins
	@ctest --test-dir $(STANDINS_DIR)/build -j $(JOBS) --output-on-failure --timeout 300
	@JOBS=$(JOBS) bash scripts/run-programs-whole.sh $(STANDINS_DIR)/build
	@$(MAKE) --no-print-directory bench-once BENCH_DIR=$(STANDINS_DIR)/build

# Formatting and the layer order are checked before anything builds; the fuzz run goes before CTest
# so CTest's summary closes the output.
test: check-format check-layers
	@$(MAKE) --no-print-directory build-test fuzz
	@$(MAKE) --no-print-directory ctest-sanitizer

# CTest on the sanitizer build as it stands.
ctest-sanitizer:
	@$(CTEST_ENV) ctest --test-dir $(ASAN_DIR) -j $(JOBS) --output-on-failure --timeout 300

# Short libFuzzer runs (clang only): the network message decoder and the server behind it, then
# the link under hostile datagrams, then the preferences, content and server config readers (seeded
# from apps/fuzz/corpus). Each keeps its corpus and log in $(FUZZ_DIR).
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
		-DVDR_NET_FUZZ=ON -DVDR_PCH=OFF -DVDR_TESTS=OFF -DVDR_BENCH=OFF -DVDR_SHARED_LIBS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target vdr_net_fuzz vdr_link_fuzz vdr_content_fuzz
	@run() { log=$(FUZZ_DIR)/fuzz-$$1.log; mkdir -p $(FUZZ_DIR)/corpus-$$1; \
		$(FUZZ_DIR)/platform/net/$$2 -max_total_time=$(FUZZ_SECONDS) $(FUZZ_DIR)/corpus-$$1 $$3 > $$log 2>&1 \
			|| { tail -40 $$log; exit 1; }; \
		echo "fuzz ($$1): $$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' $$log), no crash"; }; \
	run messages wire/fuzz/vdr_net_fuzz && run link transport/fuzz/vdr_link_fuzz && \
	run content ../../apps/fuzz/vdr_content_fuzz apps/fuzz/corpus

# The Release tree; `make run` builds in it only what it runs, `make bench` everything.
configure-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVDR_TESTS=OFF >/dev/null

build-release: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: configure-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target valdrune
	@$(RELEASE_DIR)/apps/valdrune/valdrune $(RUN_ARGS)

bench: build-release
	@for b in $$(find $(RELEASE_DIR)/bench -type f -name 'bench_*' ! -name '*.log' -perm -u+x | sort); do "$$b"; done

# Every benchmark program of an existing build once, as briefly as Google Benchmark allows, so one
# that aborts fails; the figures are not judged.
BENCH_DIR ?= $(RELEASE_DIR)
bench-once:
	@failed=0; for b in $$(find $(BENCH_DIR)/bench -type f -name 'bench_*' ! -name '*.log' -perm -u+x | sort); do \
		if "$$b" --benchmark_min_time=0 --benchmark_repetitions=1 > "$$b.once.log" 2>&1; \
		then echo "bench-once: $$(basename $$b) ran"; \
		else tail -20 "$$b.once.log"; echo "bench-once: $$(basename $$b) failed" >&2; failed=1; fi; \
	done; exit $$failed

format:
	@git ls-files -co --exclude-standard '*.h' '*.cpp' | xargs clang-format -i
	@echo "formatted"; bash scripts/check-format.sh

clean:
	@rm -rf build
