#!/usr/bin/env bash
# Installs what is needed, builds what running needs (the program, the server
# stand-in, the stand-in merge editor, the run-time libraries and message
# files; not the tests, benchmarks or fuzz target) and runs the program
# against a local server stand-in and merge editor (scripts/launch.sh).
# --help lists the run command's options.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  -h | -help | --help) exec bash scripts/launch.sh --help ;;
esac
bash scripts/build.sh loomstead corvex-server merge-editor nqw32 otv32 tux_obe_common cxstats message_files
exec bash scripts/launch.sh build "$@"
