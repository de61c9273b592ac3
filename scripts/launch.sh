#!/usr/bin/env bash
# Runs the built program against a local server stand-in, logged in as the
# local administrator:
#   scripts/launch.sh BUILD_DIR [further program switches...]
#
# First run: a database with the starter configuration, a random
# administrator password in an owner-only file and an owner-only cx.ini, all
# in the data folder ($XDG_DATA_HOME/loomstead, ~/.local/share when unset).
# Every run: the server on a free loopback port, TUXDIR at the build's
# stand-in Tuxedo folder, the program under the X display (or a virtual one
# when there is none), and the server stopped when the program ends.
#
# The password never stands on a command line: the program gets it in its
# own environment (LOOMSTEAD_PASSWORD), which only its owner can read.
set -euo pipefail
umask 077

say() { echo "launch: $*"; }
die() {
  echo "launch: $*" >&2
  exit 1
}

[ $# -ge 1 ] || die "usage: scripts/launch.sh BUILD_DIR [program switches...]"
build=$(cd "$1" && pwd) || die "no build folder $1"
shift
bin="$build/bin"
for f in loomstead corvex-server; do
  [ -x "$bin/$f" ] || die "$bin/$f is missing: build it first (bash scripts/run.sh builds what running needs)"
done

data="${XDG_DATA_HOME:-$HOME/.local/share}/loomstead"
db="$data/corvex.db"
password_file="$data/admin-password"
ini="$data/cx.ini"
log="$data/loomstead.log"
server_log="$data/corvex-server.log"
config=Local
user=admin

mkdir -p "$data"
chmod 700 "$data"
# One run at a time per data folder: two servers must not share a database.
exec {lock}>"$data/launch.lock"
flock -n "$lock" || die "another run is using $data"

# ---- First run ----------------------------------------------------------

if [ ! -f "$db" ]; then
  say "first run: setting up $data"
  # Straight from the random source into the owner-only file: the password
  # is never an argument of any command.
  head -c 24 /dev/urandom | base64 | tr -d '/+=' >"$password_file"
  chmod 600 "$password_file"
  if ! "$bin/corvex-server" --db "$db" --init --admin-user "$user" --admin-password-file "$password_file" \
    >"$server_log" 2>&1; then
    rm -f "$db"
    die "the database could not be created; see $server_log"
  fi
  say "database $db created with the starter configuration; the password of '$user' is in $password_file"
fi
[ -s "$password_file" ] || die "$password_file is missing: remove $data to start afresh"

if [ ! -f "$ini" ]; then
  cat >"$ini" <<EOF
; Settings of the program for the local server stand-in, written by
; scripts/launch.sh. The port of the server line is set on every run.
[CX Client Details]
UserPath=$data/users
ConfigPath=$data

[CX Main Servers]
$config=127.0.0.1,0
EOF
  say "settings file $ini written"
fi
chmod 600 "$ini"

# ---- The Tuxedo stand-in ------------------------------------------------

tuxdir="$build/tuxedo"
if [ ! -f "$tuxdir/udataobj/patchlev" ]; then
  mkdir -p "$tuxdir/udataobj"
  echo "000. Tuxedo stand-in of the build" >"$tuxdir/udataobj/patchlev"
fi

# ---- Server, display, program ------------------------------------------

server_pid=""
xvfb_pid=""
client_pid=""
cleanup() {
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
    kill -TERM "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
  fi
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    say "server (pid $server_pid) stopped"
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    say "Xvfb (pid $xvfb_pid) stopped"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits (up to 30 s) until the file holds a line matching the pattern and
# prints it; fails when the process ends first.
await_line() {
  local file=$1 pattern=$2 pid=$3 line
  for _ in $(seq 300); do
    if line=$(grep -m1 -E "$pattern" "$file" 2>/dev/null); then
      echo "$line"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

"$bin/corvex-server" --db "$db" --listen 127.0.0.1:0 >"$server_log" 2>&1 &
server_pid=$!
listening=$(await_line "$server_log" '^LISTENING ' "$server_pid") || die "the server did not start; see $server_log"
port=${listening##*:}
say "corvex-server (pid $server_pid) listening on 127.0.0.1:$port; its log: $server_log"

# The server line of cx.ini follows this run's port; the rest of the file stays.
sed -i "s/^\($config=127\.0\.0\.1\),[0-9]*\$/\1,$port/" "$ini"
grep -q "^$config=127\.0\.0\.1,$port\$" "$ini" ||
  die "$ini has no line '$config=127.0.0.1,<port>' under [CX Main Servers]: remove the file to have it written again"

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || die "no display here and no Xvfb: run scripts/setup.sh"
  display_file="$data/xvfb.display"
  : >"$display_file"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>"$data/xvfb.log" &
  xvfb_pid=$!
  display=$(await_line "$display_file" '^[0-9]+$' "$xvfb_pid") || die "Xvfb did not start; see $data/xvfb.log"
  export DISPLAY=":$display"
  say "no display here: the program shows on the virtual display $DISPLAY (Xvfb, pid $xvfb_pid); Ctrl-C ends it"
fi

say "starting $bin/loomstead as '$user' on configuration '$config'; its log: $log"
# In the background so that a signal to this script is handled at once
# (the cleanup then ends the program too).
(
  cd "$data"
  LOOMSTEAD_PASSWORD=$(<"$password_file") TUXDIR="$tuxdir" \
    exec "$bin/loomstead" -ini "$ini" -user "$user/" -config "$config" "$@"
) >"$log" 2>&1 &
client_pid=$!
rc=0
wait "$client_pid" || rc=$?
client_pid=""
say "the program ended with exit code $rc"
exit "$rc"
