#!/usr/bin/env bash
# Installs what is needed and builds the given targets (everything when none
# is given) in the build folder `build`. The run and test commands both build
# through here, with one configuration, so alternating them rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Configured once: afterwards Ninja runs CMake again by itself whenever a
# CMake file changed, so a start with nothing to build costs no configure.
if [ ! -f build/build.ninja ] || [ ! -f build/CMakeCache.txt ]; then
  echo "build: configuring the build folder 'build' (CMake, Ninja, RelWithDebInfo)"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if (($#)); then
  echo "build: building $*"
  cmake --build build --target "$@"
else
  echo "build: building everything"
  cmake --build build
fi
