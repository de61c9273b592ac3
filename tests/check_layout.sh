#!/usr/bin/env bash
# Keeps the code's floors (docs/structure.md): a folder includes only the
# floors below it. Prints each include that breaks a rule and fails on any.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

# Includes of one tool's headers by another tool that docs/structure.md lists
# as a seam ("from-file to-header"); none today.
SEAMS=()

failed=0
complain() { echo "layout: $*"; failed=1; }

includes() {  # file:line:path of every project include under the given folders
  grep -rHnoE '#include "[^"]+"' --include='*.h' --include='*.cpp' "$@" | sed -E 's/#include "([^"]+)"/\1/'
}

# The floors below the tools and the main window include neither.
while IFS=: read -r file line path; do
  case $path in src/app/* | src/toolkit/* | src/tools/*) complain "$file:$line includes $path" ;; esac
done < <(includes src/shared src/stubs src/comm src/runtime src/data src/comp src/layout)

# The run-time data layer stands above the requests it calls: nothing below
# it includes it, and it includes only the floors below it.
while IFS=: read -r file line path; do
  case $path in src/runtime/*) complain "$file:$line includes $path" ;; esac
done < <(includes src/shared src/stubs src/comm)
while IFS=: read -r file line path; do
  case $path in
    src/runtime/* | src/comm/* | src/stubs/* | src/shared/* | platform/*) ;;
    *) complain "$file:$line includes $path" ;;
  esac
done < <(includes src/runtime)

# The toolkit includes nothing of the main window or the tools.
while IFS=: read -r file line path; do
  case $path in src/app/* | src/tools/*) complain "$file:$line includes $path" ;; esac
done < <(includes src/toolkit)

# A tool includes no other tool (but for a listed seam) and not the main window.
while IFS=: read -r file line path; do
  tool=${file#src/tools/}; tool=${tool%%/*}
  case $path in
    src/app/*) complain "$file:$line includes $path" ;;
    src/tools/"$tool"/*) ;;
    src/tools/*)
      seam=0
      for s in "${SEAMS[@]}"; do [ "$s" = "$file $path" ] && seam=1; done
      ((seam)) || complain "$file:$line includes $path of another tool"
      ;;
  esac
done < <(includes src/tools)

# No folder of the program or the server grows past about 40 sources (45 at
# the most): a larger one is split by concern.
while read -r dir; do
  n=$(find "$dir" -maxdepth 1 -name '*.cpp' | wc -l)
  ((n > 45)) && complain "$dir holds $n sources; split it by concern"
done < <(find src server -type d)

((failed)) && exit 1
echo "layout: every include keeps to its floor"
