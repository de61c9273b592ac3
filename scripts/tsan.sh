#!/usr/bin/env bash
# Runs the request queue's tests under ThreadSanitizer: builds the request
# tests and what they start (server stand-in, run-time libraries) into
# build-tsan, then runs them headless. Any report fails the run.
#
#   bash scripts/tsan.sh [gtest filter]     (default: the queue and worker tests)
#
# Not part of the ordinary build or test run.
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-RequestChain.*:FreedInFlight.*}"
jobs="${TSAN_JOBS:-3}"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "$jobs" --target test_comm corvex-server nqw32 otv32 tux_obe_common

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
build-tsan/bin/test_comm --gtest_filter="$filter"
echo "ThreadSanitizer: no reports"
