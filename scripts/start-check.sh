#!/usr/bin/env bash
# Starts the built program again and again on a virtual screen under a window
# manager (openbox), as a user would through the run command, and checks each
# time that the main window, its frame included, lies wholly on the screen's
# work area once it has settled. With --load the machine is kept busy
# meanwhile, since the window manager and the program then race.
#
#   bash scripts/start-check.sh [--runs N] [--load K] [--screen WxH] [--wm-with-program] [BUILD_DIR]
#
# Defaults: 10 runs, no extra load, a 1280x800 screen, the folder "build"
# (built by bash scripts/run.sh). --load K starts K busy processes for the
# whole check. --wm-with-program starts the window manager together with
# the program instead of before it, --wm-after S that many seconds after.
# --tools also opens the Calendar and Scripting Tools by the keyboard (with
# xdotool) and checks their windows the same way. Each run prints the
# frames' places; the check fails when one frame is not wholly on the work
# area. Uses a data folder and settings of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10 load=0 screen=1280x800 build=build wm_first=1 wm_delay=0 tools=0
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --wm-with-program) wm_first=0; shift ;;
    --wm-after) wm_first=0 wm_delay=$2; shift 2 ;;
    --tools) tools=1; shift ;;
    --load) load=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "start-check: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
screen_w=${screen%x*} screen_h=${screen#*x}
needed=(Xvfb openbox xprop xwininfo)
((tools)) && needed+=(xdotool)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || { echo "start-check: $tool is missing: run scripts/setup.sh" >&2; exit 1; }
done
[ -x "$build/bin/loomstead" ] || { echo "start-check: $build/bin/loomstead is missing: build it (bash scripts/run.sh)" >&2; exit 1; }

work=$(mktemp -d)
busy=() xvfb="" wm="" launcher=""
stop() {
  local pid
  for pid in "$launcher" "$wm" "$xvfb"; do
    [ -n "$pid" ] || continue
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  launcher="" wm="" xvfb=""
}
cleanup() {
  stop
  for pid in "${busy[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for _ in $(seq "$load"); do
  (while :; do :; done) &
  busy+=($!)
done

# The window among the window manager's clients whose title holds the text.
window_titled() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    if xprop -id "$id" WM_NAME 2>/dev/null | grep -qF "$1"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The window's frame as "left top width height", from its client area and the
# frame extents the window manager gives it.
frame_of() {
  local info extents l r t b x y w h
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Waits for the window titled so to appear and settle (the same frame for two
# seconds on end), then says where its frame is and whether it lies wholly on
# the work area; checked is the window's id, empty when none appeared.
check() {
  local what=$1 title=$2 window="" frame="" last="" steady=0 x y w h area ax ay aw ah verdict
  checked=""
  for _ in $(seq 1200); do
    kill -0 "$launcher" 2>/dev/null || break
    if [ -z "$window" ]; then
      window=$(window_titled "$title") || window=""
    elif frame=$(frame_of "$window"); then
      if [ "$frame" = "$last" ]; then ((++steady)); else steady=0 last=$frame; fi
      ((steady < 20)) || break
    fi
    sleep 0.1
  done
  if [ -z "$frame" ]; then
    echo "$what: did not appear; the launcher said:"
    sed 's/^/  /' "$work/launch.log"
    failed=1
    return
  fi
  checked=$window
  read -r x y w h <<<"$frame"
  # The desktop's work area (the screen less any panels), as the window manager gives it.
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ' | cut -d, -f1-4)
  IFS=, read -r ax ay aw ah <<<"${area:-0,0,$screen_w,$screen_h}"
  verdict="on the work area"
  if ((x < ax || y < ay || x + w > ax + aw || y + h > ay + ah)); then
    verdict="NOT wholly on the work area ($ax,$ay ${aw} x ${ah})"
    failed=1
  fi
  echo "$what: frame at x $x, y $y, ${w} x ${h}: $verdict (load $(cut -d' ' -f1 /proc/loadavg))"
}

failed=0
for run in $(seq "$runs"); do
  export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
  : >"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  if ((wm_first)) || [ "$wm_delay" = 0 ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
  fi
  # The window manager is up once it names itself on the root window; with
  # --wm-with-program the program starts meanwhile, as at a desktop's login.
  if ((wm_first)); then
    for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  fi
  bash scripts/launch.sh "$build" >"$work/launch.log" 2>&1 &
  launcher=$!
  if [ -z "$wm" ]; then
    sleep "$wm_delay"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
  fi

  check "run $run: main window" 'Configuration Loomstead'
  if ((tools)) && [ -n "$checked" ]; then
    for tool in "c:Calendar Tool" "s:Scripting Tool"; do
      # Workflow menu, then the tool's letter; Alt+F4 (the manager's) closes it again.
      xdotool windowactivate --sync "$checked" 2>/dev/null || true
      xdotool key alt+o
      sleep 0.5
      xdotool key "${tool%%:*}"
      check "run $run: ${tool#*:}" "${tool#*:}"
      [ -n "$checked" ] && xdotool windowactivate --sync "$checked" key alt+F4 2>/dev/null
      main=$(window_titled 'Configuration Loomstead') && checked=$main
    done
  fi
  stop
done
exit "$failed"
