# The two set-up commands are `make demo` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CLANG_BUILD ?= build-clang
# Each target's sources are compiled in batches of a few files (CMakeLists.txt);
# `make test UNITY=OFF` compiles file by file, as suits ccache while iterating.
UNITY ?= ON

.PHONY: all build test asan clang-sanitize demo fuzz fuzz-build clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole-program runs (label whole) repeat every test in one process; they
# run leak-free under the sanitizers too, but would near double CI's time here.
# A report keeps ten frames of where its memory was taken and given back:
# recording the default thirty on every allocation took near a sixth of a
# sheet test's time.
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZOLP_SANITIZE=ON -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:malloc_context_size=10 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE whole

# clang's sanitizers see what gcc's do not: a call through a function pointer
# of another type (into a companion, through a hook table) and a read through
# a misaligned pointer. The demo's steps and every test (the whole-program
# runs left out, as for make asan) run under them, built with clang and
# stopped by the first report.
clang-sanitize:
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZOLP_SANITIZE=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 bash scripts/demo.sh $(CLANG_BUILD)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) -LE whole

# The demo needs zolphost and what it installs with a printer, not the tests.
demo:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS) --target zolphost
	bash scripts/demo.sh $(BUILD)

# libFuzzer targets need clang; each runs for FUZZ_SECONDS over its seed corpus,
# and an input that runs longer than FUZZ_INPUT_SECONDS is reported as a hang.
FUZZ_SECONDS ?= 60
FUZZ_INPUT_SECONDS ?= 10
fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZOLP_FUZZ=ON

# The fuzz run starts with the clang sanitizer run of the whole-program paths:
# a third full build, which two cores cannot add to CI's hour.
fuzz: fuzz-build clang-sanitize
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	FUZZ_INPUT_SECONDS=$(FUZZ_INPUT_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# One target alone, e.g. `make fuzz-description` runs fuzz_description.
fuzz-%: fuzz-build
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_$*
	FUZZ_INPUT_SECONDS=$(FUZZ_INPUT_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) fuzz_$*

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(CLANG_BUILD)
