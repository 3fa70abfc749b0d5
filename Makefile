# The two set-up commands are `make demo` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Each target's sources are compiled in batches of a few files (CMakeLists.txt);
# `make test UNITY=OFF` compiles file by file, as suits ccache while iterating.
UNITY ?= ON

.PHONY: all build test asan clang-sanitize demo fuzz fuzz-configure fuzz-build clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer build is clang's, so that with `make test`, g++'s, every
# change is compiled by both; and clang's undefined-behaviour checks see what
# g++'s do not: a call through a function pointer of another type (into a
# companion, through a hook table) and a read through a misaligned pointer.
# The whole-program runs (label whole) repeat every test in one process; they
# run leak-free under the sanitizers too, but would near double CI's time here.
# A report keeps ten frames of where its memory was taken and given back:
# recording the default thirty on every allocation took near a sixth of a
# sheet test's time.
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DZOLP_SANITIZE=ON -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:malloc_context_size=10 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE whole

# The demo's steps under the same sanitizers, stopped by the first report,
# after every test of the sanitizer build.
clang-sanitize: asan
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 bash scripts/demo.sh $(ASAN_BUILD)

# The demo needs zolphost and what it installs with a printer, not the tests.
demo:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLP_UNITY_BUILD=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS) --target zolphost
	bash scripts/demo.sh $(BUILD)

# libFuzzer targets need clang; each runs for FUZZ_SECONDS over its seed corpus,
# and an input that runs longer than FUZZ_INPUT_SECONDS is reported as a hang.
FUZZ_SECONDS ?= 60
FUZZ_INPUT_SECONDS ?= 10
fuzz-configure:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DZOLP_FUZZ=ON

fuzz-build: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The fuzz run starts with the sanitizer build's tests and the demo's steps
# under it.
fuzz: fuzz-build clang-sanitize
	FUZZ_INPUT_SECONDS=$(FUZZ_INPUT_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# One target alone, e.g. `make fuzz-description` runs fuzz_description.
fuzz-%: fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_$*
	FUZZ_INPUT_SECONDS=$(FUZZ_INPUT_SECONDS) bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) fuzz_$*

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
