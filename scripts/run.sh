#!/usr/bin/env bash
# Installs what is needed, builds what running needs (the program, the server
# stand-in, the run-time libraries and message files; not the tests,
# benchmarks or fuzz target) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target loomstead corvex-server nqw32 otv32 tux_obe_common cxstats message_files

mkdir -p build/run
log="$PWD/build/run/loomstead.log"
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display here (DISPLAY and WAYLAND_DISPLAY are unset): starting without windows (QT_QPA_PLATFORM=offscreen)."
  export QT_QPA_PLATFORM=offscreen
fi
echo "run: starting build/bin/loomstead; its output goes to $log"
rc=0
build/bin/loomstead "$@" >"$log" 2>&1 || rc=$?
echo "run: the program started its foundation (message catalogue, message handler, trace settings) and ended" \
     "with exit code $rc; logging in to a server comes later. Log: $log"
exit "$rc"
