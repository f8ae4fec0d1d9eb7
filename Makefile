# Scrivora: set-up, builds and tests. See README.md.
#   make run    builds and starts the editor under Wine on $DISPLAY
#   make test   builds everything and runs every test (native, Windows under Wine, end-to-end)
#   make build  both builds: build/native (tests, sanitizers) and build/win (the program)
#   make bench  the benchmarks (build/native-release)
#   make lexora the optimised command-line highlighter, build/native-release/src/tools/lexora/lexora
#   make measure-open  the time a 100 MB file takes to show in the program under Wine
#   make measure-bars  the time the menus and toolbar take to load into command bars under Wine
#   make measure-workspace  saving and loading the bar layout, and switching among 200 tabs, under Wine
#   make measure-editor  repaints, Page Down and large rows of the edit control in the program under Wine
#   make tsan   the threaded tests under the thread sanitizer (build/tsan)
#   make fuzz   the fuzz targets (build/fuzz, clang), each run for a bounded time

NATIVE     := build/native
NATIVE_REL := build/native-release
WIN        := build/win
TSAN       := build/tsan
# The test programs whose code runs threads; TSAN_SEEDS repeats them.
TSAN_TESTS := nuv_editor_lexer_parse_tests nuv_editor_lexer_config_tests nuv_editor_lexer_driver_tests nuv_common_tests
JOBS       ?= $(shell nproc)

.PHONY: all setup build native native-release lexora win tsan run test test-native test-win test-e2e bench fuzz measure-open measure-bars measure-editor measure-workspace clean

all: build

setup:
	@scripts/setup.sh

$(NATIVE)/build.ninja:
	cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DNUV_SANITIZE=ON

$(NATIVE_REL)/build.ninja:
	cmake -S . -B $(NATIVE_REL) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUV_BENCHMARKS=ON

$(WIN)/build.ninja:
	cmake -S . -B $(WIN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake

native: setup $(NATIVE)/build.ninja
	ninja -C $(NATIVE) -j $(JOBS)

$(TSAN)/build.ninja:
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DNUV_TSAN=ON

tsan: setup $(TSAN)/build.ninja
	ninja -C $(TSAN) -j $(JOBS) $(TSAN_TESTS)
	@scripts/tsan.sh $(TSAN) $(TSAN_TESTS)

native-release: setup $(NATIVE_REL)/build.ninja
	ninja -C $(NATIVE_REL) -j $(JOBS)

# Only the highlighter of the release build (g++ -O3), not its benchmarks.
lexora: setup $(NATIVE_REL)/build.ninja
	ninja -C $(NATIVE_REL) -j $(JOBS) lexora
	@echo "built $(NATIVE_REL)/src/tools/lexora/lexora"

win: setup $(WIN)/build.ninja
	ninja -C $(WIN) -j $(JOBS)

build: native win

run: win
	@scripts/run.sh

test: build
	@scripts/test.sh all

test-native: native
	@scripts/test.sh native

test-win: win
	@scripts/test.sh win

test-e2e: win
	@scripts/test.sh e2e

bench: native-release
	@scripts/bench.sh

fuzz: setup
	@scripts/fuzz.sh

measure-open: win
	@scripts/measure-open.sh

measure-bars: win
	@scripts/measure-bars.sh
measure-editor: win
	@scripts/measure-editor.sh
measure-workspace: win
	@scripts/measure-workspace.sh

clean:
	rm -rf build
