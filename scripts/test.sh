#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 | tee "$log"
# No test skips itself: a skipped test means its suite's set-up failed, and
# that must fail the run rather than hide the suite's tests.
if grep -q "The following tests did not run" "$log"; then
  echo "Tests were skipped: a test suite's set-up failed." >&2
  exit 1
fi
