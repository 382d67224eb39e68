# The two commands of the README: `make test` and `make run`. Both install what is missing first.
BUILD      ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_SECONDS ?= 20
# The longest input a fuzz target is given: deep nesting and long texts need room.
FUZZ_MAX_LEN ?= 262144
JOBS       ?= $(shell nproc)
# Tests spend most of their time waiting on the local server, timers, the disk and the browser's
# processes: four run at once per build job keep the cores busy. On two cores the whole suite took
# 770 s with two per core, 381 s with four and 497 s with six.
TEST_JOBS  ?= $(shell echo $$(( 4 * $(JOBS) )))
# ON turns every compiler warning into an error, as CI builds (.ci/run sets it).
WERROR     ?= OFF

.PHONY: deps configure build test tsan asan-configure asan fuzz run bench clean

deps:
	@bash scripts/install-deps.sh

# The tests and the demo build lightly optimised, with line tables only (the Check build type of
# CMakeLists.txt); the benchmarks build in a folder of their own, optimised.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Check -DBRIARTON_WARNINGS_AS_ERRORS=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every header compiles on its own too, which the unity build of the libraries cannot tell. The
# check is built in the same run as the rest, so that its sources keep the cores busy while the
# long links of the test programs run one at a time.
test: configure
	cmake --build $(BUILD) -j $(JOBS) --target all briarton_header_check
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# The core tests again under ThreadSanitizer: the queue, the delivery and the store cross threads.
# The sanitizer builds are made with clang, which compiles instrumented code several times faster
# than gcc (a batch of the network tests under AddressSanitizer: 61 s against 325 s).
tsan: deps
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -G Ninja -DBRIARTON_BUILD_APP=OFF -DBRIARTON_BUILD_BENCH=OFF \
	  -DBRIARTON_WARNINGS_AS_ERRORS=$(WERROR) \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  setarch $$(uname -m) -R ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 -L core

# The core tests again under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the test.
# They share one build with the fuzz targets, which run under the same sanitizers and need clang, so
# that no source is compiled twice for runs of one kind; the code stays within what both compilers take.
asan-configure: deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DBRIARTON_BUILD_APP=OFF -DBRIARTON_BUILD_BENCH=OFF \
	  -DBRIARTON_WARNINGS_AS_ERRORS=$(WERROR) \
	  -DBRIARTON_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

asan: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS="detect_leaks=1 abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
	  ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 -L core

# The fuzz targets, each run for FUZZ_SECONDS from its checked-in corpus
# (tests/fuzz/corpus/<target>, deeply nested inputs among them) and from long inputs made of it,
# with inputs up to FUZZ_MAX_LEN bytes (what it finds new goes to the build folder), JOBS of them
# at once (scripts/run-fuzz.sh). They are built in the sanitizer build above. Like every build it
# compiles in batches (BRIARTON_UNITY), which a two-core CI needs: a file that misses an include may
# pass in its batch and fail alone, which `cmake -DBRIARTON_UNITY=OFF` shows.
FUZZ_TARGETS := $(notdir $(wildcard tests/fuzz/corpus/*))
fuzz: asan-configure
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	FUZZ_MAX_LEN=$(FUZZ_MAX_LEN) bash scripts/run-fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

# Says at once, before building, when there is no display to open the window on. Builds only the
# programs scripts/run-demo.sh starts: the app (its door controllers are simulated inside it) and
# the local community server, not the tests and benchmarks.
RUN_TARGETS := briarton community-server
run:
	@bash scripts/run-demo.sh --check-display
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	DEMO_DOOR_SECRETS=$(DEMO_DOOR_SECRETS) bash scripts/run-demo.sh $(BUILD)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIARTON_WARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
