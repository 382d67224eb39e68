# The two commands of the README: `make test` and `make run`. Both install what is missing first.
BUILD      ?= build
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)

.PHONY: deps configure build test tsan run bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The core tests again under ThreadSanitizer: the queue, the delivery and the store cross threads.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DBRIARTON_BUILD_APP=OFF -DBRIARTON_BUILD_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  setarch $$(uname -m) -R ctest --output-on-failure -j $(JOBS) --timeout 600 -L core

# Says at once, before building, when there is no display to open the window on.
run:
	@bash scripts/run-demo.sh --check-display
	@$(MAKE) --no-print-directory build
	bash scripts/run-demo.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
