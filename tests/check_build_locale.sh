#!/usr/bin/env bash
# The compiler runs in one locale whatever the user's: ccache hashes the
# locale variables, so a build in another locale would miss every entry that
# a build in English filled. Runs the environment the build gives its
# compiler calls under a German locale and fails on any locale but C.UTF-8.
set -euo pipefail
cd "${1:?the build folder}"
cmd=$(ninja -t commands | grep -m1 -E ' -c .*\.cpp$' || true)
[ -n "$cmd" ] || { echo "build_locale: no compile command in build.ninja"; exit 1; }
case $cmd in
  *ccache\ *) ;;
  *) echo "build_locale: no ccache launcher, nothing hashes the locale"; exit 0 ;;
esac
# The launcher's environment: everything before the ccache program.
launcher=$(sed -E 's#^(.*) [^ ]*ccache .*$#\1#' <<<"$cmd")
seen=$(LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LC_CTYPE=de_DE.UTF-8 LC_MESSAGES=de_DE.UTF-8 LANGUAGE=de \
  bash -c "$launcher env" 2>/dev/null | grep -E '^(LANG|LC_[A-Z]+|LANGUAGE)=' | sort)
if [ "$seen" != "LANG=C.UTF-8" ]; then
  echo "build_locale: the compiler sees, under a German locale:"
  echo "$seen"
  exit 1
fi
echo "build_locale: the compiler sees LANG=C.UTF-8 alone"
