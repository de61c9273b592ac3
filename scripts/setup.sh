#!/usr/bin/env bash
# Installs every system package the build, the tests and the program need.
# Idempotent: with every package present it only asks dpkg once.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6widgets6 qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libsodium-dev libjpeg-dev
  clang libclang-rt-14-dev lld
  xvfb  # a virtual display for the run command where there is none
  adwaita-icon-theme libqt6svg6  # the bars' icons: a freedesktop theme, and Qt's SVG plugins for the program's own
  openbox imagemagick  # a window manager and screenshots for checking the main window on a virtual display
  x11-utils xdotool  # where the windows are, and keys typed, for scripts/start-check.sh
)

# One query for all of them: dpkg-query prints a line for each package it
# knows and complains on standard error of the ones it does not.
missing=()
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '$NF == "installed" { print $1 }' || true)
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

# Another install may hold the package manager's lock: wait for it (up to
# LOCK_WAIT seconds) instead of failing at once. apt waits for the lock itself
# with DPkg::Lock::Timeout; the loop also covers a lock it does not wait for.
LOCK_WAIT=${LOCK_WAIT:-900}
apt_waiting() {
  local waited=0 out rc
  while :; do
    rc=0
    out=$("$@" -o DPkg::Lock::Timeout="$LOCK_WAIT" 2>&1) || rc=$?
    if ((rc == 0)); then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to lock|is another process using it' <<<"$out" || ((waited >= LOCK_WAIT)); then
      printf '%s\n' "$out" >&2
      return "$rc"
    fi
    echo "setup: the package manager is busy (another install is running); waiting..." >&2
    sleep 5
    waited=$((waited + 5))
  done
}

if ((${#missing[@]})); then
  echo "setup: installing ${#missing[@]} missing system packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  apt_waiting $SUDO apt-get update -qq
  apt_waiting $SUDO apt-get install -y -qq "${missing[@]}"
else
  echo "setup: all ${#PACKAGES[@]} system packages the build, the tests and the program need are installed"
fi
