#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
# Qt's run-time folder of its own (owner-only), so that Qt has nothing to warn about it.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$log" "$XDG_RUNTIME_DIR"' EXIT
# Every test's whole output goes to build/Testing/Temporary/LastTest.log (ctest
# keeps only the first kilobyte of a passed test's output unless told more).
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 \
  --test-output-size-passed 50000000 --test-output-size-failed 50000000 | tee "$log"
# No test skips itself: a skipped test means its suite's set-up failed, and
# that must fail the run rather than hide the suite's tests.
if grep -q "The following tests did not run" "$log"; then
  echo "Tests were skipped: a test suite's set-up failed." >&2
  exit 1
fi
# A grid's cell editor used after its view let it go: Qt's warning in any test's output fails the run.
if grep -n "editor that does not belong to this view" build/Testing/Temporary/LastTest.log >&2; then
  echo "A test logged an editor that does not belong to its view (lines above, build/Testing/Temporary/LastTest.log)." >&2
  exit 1
fi
# Any other warning of Qt's (a class's or a category's name in front, or the view's
# "edit: editing failed") is a fault of the program or of its test. The offscreen
# platform's own limits ("This plugin does not support ...") are not.
if grep -nE "^(Q[A-Z][A-Za-z0-9]*(::[A-Za-z0-9_~]+)*:? |qt\.[a-z0-9._-]+: |edit: )" build/Testing/Temporary/LastTest.log >&2; then
  echo "A test logged a warning of Qt's (lines above, build/Testing/Temporary/LastTest.log)." >&2
  exit 1
fi
