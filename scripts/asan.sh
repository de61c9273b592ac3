#!/usr/bin/env bash
# Runs the script model's tests under AddressSanitizer (with its leak check):
# builds the scripting test program and what it starts (server stand-in,
# run-time libraries) into build-asan, then runs it headless. A record freed
# twice, used after it was freed or never freed fails the run.
#
#   bash scripts/asan.sh [gtest filter]     (default: the model's tests)
#
# Not part of the ordinary build or test run.
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-ScriptModelTest.*}"
jobs="${ASAN_JOBS:-3}"

flags="-fsanitize=address -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build build-asan -j "$jobs" --target test_scripting_tool corvex-server nqw32 otv32 tux_obe_common

export QT_QPA_PLATFORM=offscreen
# Qt and the fonts keep a few allocations to the process's end; only this program's own leaks count.
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/asan-suppressions.txt print_suppressions=0"
build-asan/bin/test_scripting_tool --gtest_filter="$filter"
echo "AddressSanitizer: no reports"
