#!/usr/bin/env bash
# Runs the built program against a local server stand-in, logged in as the
# local administrator:
#   scripts/launch.sh BUILD_DIR [--join=USER] [further program switches...]
#   scripts/launch.sh --help
#
# First run: a database with the starter configuration, a random
# administrator password in an owner-only file and an owner-only cx.ini, all
# in the data folder ($XDG_DATA_HOME/loomstead, ~/.local/share when unset).
# Every run: the server on a free loopback port, the stand-in merge editor
# (which the Merge Definition Tool's document step talks to) on a socket in
# the data folder, TUXDIR at the build's stand-in Tuxedo folder, the program
# under the X display (or a virtual one when there is none), and the server
# and the merge editor stopped when the program ends.
#
# With --join=USER, one more client against the server of the run already
# using the data folder, as USER: a second administrator at work beside the
# first. It starts no server and ends none.
#
# The password never stands on a command line: the program gets it in its
# own environment (LOOMSTEAD_PASSWORD), which only its owner can read.
#
# The run lock stays with this script: no child inherits it. The server, the
# merge editor, Xvfb and the program get SIGTERM when this script ends however it ends
# (kill -9 included), so a run never leaves them behind.
set -euo pipefail
umask 077

say() { echo "launch: $*"; }
die() {
  echo "launch: $*" >&2
  exit 1
}

usage() {
  cat <<'TEXT'
usage: bash scripts/run.sh [--join=USER] [program switches...]
       bash scripts/launch.sh BUILD_DIR [--join=USER] [program switches...]

Runs Configuration Loomstead against a local corvex-server, logged in as the
administrator 'admin' on the configuration 'Local'. run.sh first installs
what is needed and builds what running needs; launch.sh runs what BUILD_DIR
holds.

  --join=USER    one more client against the server of the run that is
                 using the data folder (start that one first), logged in as
                 the user USER (made in the User Tool and saved): a second
                 administrator at work beside the first. Asks for the
                 password, or takes it from the variable LOOMSTEAD_PASSWORD
                 (for 'admin' it is read from admin-password; the server
                 keeps one session a user, so the new client takes the
                 first one's over). It starts no server; its log is
                 loomstead-join-USER.log.

Program switches (with "-" or "/", in any letter case):
  -debug         boxes of unexpected errors add the start of their debug text
  -showmsgkeys   message texts start with their message key (also -msgcode)
  -showhints     report unbalanced object releases of the runtime data layer
  -nqwtrace      switch the transport library's trace on at login
  -nss           no splash window while the tools are loaded
  -noontop       tool dialogs do not stay on top
  -VERSION V     the client version handed to the server
The launcher gives -ini, -user and -config itself.

Environment:
  XDG_DATA_HOME  the data folder is $XDG_DATA_HOME/loomstead (with
                 ~/.local/share when unset); remove it to start afresh
  DISPLAY        the X display; with none (and no WAYLAND_DISPLAY or
                 QT_QPA_PLATFORM) the program runs on a virtual display
                 that nobody sees: message boxes answer at once with their
                 default button, and a failed start ends the run

In the data folder: corvex.db, admin-password, cx.ini, loomstead.log (the
program's output), corvex-server.log (the server's, of the last run) and
merge-editor.log (the calls the stand-in merge editor answered).
Every message box of the program is also written to loomstead.log and
shown here as a line starting with "loomstead:".
TEXT
}

case "${1:-}" in
  -h | -help | --help)
    usage
    exit 0
    ;;
esac
[ $# -ge 1 ] || die "usage: scripts/launch.sh BUILD_DIR [--join=USER] [program switches...] (--help says more)"
build=$(cd "$1" && pwd) || die "no build folder $1"
shift
join=""
case "${1:-}" in
  --join) die "--join needs the user to log in as: --join=USER, a user of its own made in the User Tool (the server keeps one session a user: as 'admin' the new client takes over the first one's session)" ;;
  --join=*) join=${1#--join=}; shift; [ -n "$join" ] || die "--join= needs a user name" ;;
esac
case "$join" in
  *[!A-Za-z0-9_.@-]*) die "--join=$join: a user name is letters, digits and _ . @ - only" ;;
esac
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
messages="$data/loomstead.messages"
config=Local
user=admin

# The server's and the program's heaps in huge pages where the system gives
# them on request: a large commit or read touches hundreds of megabytes
# afresh, and a fresh page of 4 KB cost some 10 microseconds on a virtual
# machine (the first commit of 100,000 facts in a server: 80,000 of them).
case ":${GLIBC_TUNABLES:-}:" in
  *:glibc.malloc.hugetlb=*) ;;
  *) export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" ;;
esac

mkdir -p "$data"
chmod 700 "$data"

# One run at a time per data folder: two servers must not share a database.
# Opened without truncating it; every child is started with the lock's
# descriptor closed ({lock}>&-), so only this script holds it.
lockfile="$data/launch.lock"
exec {lock}<>"$lockfile"

# ---- Joining the run that uses the data folder --------------------------

if [ -n "$join" ]; then
  [ -f "$db" ] && [ -f "$ini" ] || die "nothing to join: $data has no database yet; start the first client with: bash scripts/run.sh"
  # The lock free means no run holds it: there is no server to join.
  if flock -n "$lock"; then
    die "nothing to join: no run is using $data; start the first client with: bash scripts/run.sh"
  fi
  exec {lock}>&-
  port=$(sed -n "s/^$config=127\.0\.0\.1,\([0-9]*\)\$/\1/p" "$ini" | head -n 1)
  # The running launcher writes the port into cx.ini once its server listens.
  if [ -z "$port" ] || ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    die "the run using $data has no server listening yet: try again once its program shows"
  fi
  user=$join
  log="$data/loomstead-join-$user.log"
  messages="$data/loomstead-join.$$.messages"
  if [ "$user" = admin ]; then
    [ -s "$password_file" ] || die "$password_file is missing: remove $data to start afresh"
    join_password=$(head -n 1 "$password_file")
  elif [ -n "${LOOMSTEAD_PASSWORD:-}" ]; then
    join_password=$LOOMSTEAD_PASSWORD
  elif [ -t 0 ]; then
    read -rsp "Password of $user: " join_password
    echo
  else
    die "--join=$user needs the password of '$user': type it at a terminal, or give it in LOOMSTEAD_PASSWORD"
  fi
  say "joining the server of the run using $data (127.0.0.1:$port) as '$user'"
fi

# The other processes that have the lock file open, as "pid command line".
# Run it with the lock's descriptor closed, lest it find itself.
lock_holders() {
  local pid
  { find /proc/[0-9]*/fd -maxdepth 1 -lname "$lockfile" 2>/dev/null || true; } |
    cut -d/ -f3 | sort -un | while read -r pid; do
    [ "$pid" = "$$" ] || echo "$pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}
if [ -z "$join" ] && ! flock -n "$lock"; then
  holders=$(exec {lock}>&- && lock_holders | sed 's/^/  process /')
  die "another run is using $data: $lockfile is held by
${holders:-  a process this user cannot see}
(a further client against its server: bash scripts/run.sh --join=USER)"
fi

# What the server said when it failed: its "corvex-server: " lines, else
# the end of its log.
server_said() {
  local said
  said=$(sed -n 's/^corvex-server: //p' "$server_log" 2>/dev/null | head -n 3)
  [ -n "$said" ] || said=$(tail -n 3 "$server_log" 2>/dev/null)
  echo "$said"
}

# Through setpriv, a child gets SIGTERM when this script ends, however it ends.
guard=(setpriv --pdeathsig TERM --)

# The administrator's password: 20 letters and digits (some 119 bits) from
# the random source, as many as the Change Password dialog takes. Written
# straight into the owner-only file: it is never an argument of any command.
password_length=20
new_password() {
  local password=""
  while [ ${#password} -lt $password_length ]; do
    password+=$(head -c 64 /dev/urandom | tr -dc 'A-Za-z0-9')
  done
  printf '%s\n' "${password:0:$password_length}" >"$1"
  chmod 600 "$1"
}

# ---- First run ----------------------------------------------------------

if [ -n "$join" ]; then
  :  # the run being joined set the data folder up
elif [ ! -f "$db" ]; then
  say "first run: setting up $data"
  new_password "$password_file"
  if ! "$bin/corvex-server" --db "$db" --init --admin-user "$user" --admin-password-file "$password_file" \
    >"$server_log" 2>&1 {lock}>&-; then
    rm -f "$db"
    die "the database could not be created: $(server_said)
(the server's log: $server_log)"
  fi
  say "database $db created with the starter configuration; the password of '$user' is in $password_file"
fi
[ -n "$join" ] || [ -s "$password_file" ] || die "$password_file is missing: remove $data to start afresh"

# A data folder of an earlier launcher has a longer password, which the
# Change Password dialog cannot take: the administrator gets a new one, in
# the server first, then in the file (a run stopped between the two does it
# again next time).
current=$(head -n 1 "$password_file" 2>/dev/null || true)
if [ -z "$join" ] && [ ${#current} -gt $password_length ]; then
  new_password "$password_file.new"
  if ! "$bin/corvex-server" --db "$db" --set-password "$user" --admin-password-file "$password_file.new" \
    >"$server_log" 2>&1 {lock}>&-; then
    rm -f "$password_file.new"
    die "the password of '$user' could not be shortened: $(server_said)
(the server's log: $server_log)"
  fi
  mv -f "$password_file.new" "$password_file"
  say "the password of '$user' had more characters than the Change Password dialog takes ($password_length): it has a new one in $password_file"
fi
unset current

if [ -z "$join" ] && [ ! -f "$ini" ]; then
  cat >"$ini" <<EOF
; Settings of the program for the local server stand-in, written by
; scripts/launch.sh. The port of the server line is set on every run.
[CX Client Details]
UserPath=$data/users
ConfigPath=$data
; The server stand-in keeps texts in UTF-8: the program converts them.
NQWCharsetConversion=1

[CX Main Servers]
$config=127.0.0.1,0
EOF
  say "settings file $ini written"
fi
if [ -z "$join" ]; then
  chmod 600 "$ini"
  # A settings file written before the conversion was set gets it (without it
  # a text beyond ASCII reached the server's UTF-8 store as other bytes); one
  # that names the setting keeps its choice.
  grep -q '^NQWCharsetConversion=' "$ini" || sed -i '/^\[CX Client Details\]$/a NQWCharsetConversion=1' "$ini"
fi

# ---- The Tuxedo stand-in ------------------------------------------------

tuxdir="$build/tuxedo"
if [ ! -f "$tuxdir/udataobj/patchlev" ]; then
  mkdir -p "$tuxdir/udataobj"
  echo "000. Tuxedo stand-in of the build" >"$tuxdir/udataobj/patchlev"
fi

# ---- Server, display, program ------------------------------------------

server_pid=""
editor_pid=""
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
  if [ -n "$editor_pid" ]; then
    kill -TERM "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    say "merge editor (pid $editor_pid) stopped"
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    say "Xvfb (pid $xvfb_pid) stopped"
  fi
  rm -f "$messages"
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
    sleep 0.1 {lock}>&-
  done
  return 1
}

# The one folder whose files the server's import and export read and write;
# the program is told where it is, to name an exported file in full.
server_files="$data/data"
export LOOMSTEAD_SERVER_FILES="$server_files"
editor_socket="$data/merge-editor.socket"
editor_out="$data/merge-editor.out"

if [ -n "$join" ]; then
  # The run being joined has the server and the merge editor.
  [ -S "$editor_socket" ] && export LOOMSTEAD_MERGE_EDITOR="$editor_socket"
else
"${guard[@]}" "$bin/corvex-server" --db "$db" --listen 127.0.0.1:0 --data-dir "$server_files" \
  >"$server_log" 2>&1 {lock}>&- &
server_pid=$!

# The stand-in merge editor beside the server, on a socket of the data
# folder that the program is told of, started while the server starts (it
# needs nothing of it). Without it the program still runs; only the Merge
# Definition Tool's document step finds no editor.
if [ -x "$bin/merge-editor" ]; then
  : >"$editor_out"
  "${guard[@]}" "$bin/merge-editor" --name "$editor_socket" --log "$data/merge-editor.log" \
    >"$editor_out" 2>&1 {lock}>&- &
  editor_pid=$!
fi

listening=$(await_line "$server_log" '^LISTENING ' "$server_pid") ||
  die "the server did not start: $(server_said)
(the server's log: $server_log)"
port=${listening##*:}
say "corvex-server (pid $server_pid) listening on 127.0.0.1:$port; its log: $server_log"

if [ -n "$editor_pid" ]; then
  if await_line "$editor_out" '^ready$' "$editor_pid" >/dev/null; then
    export LOOMSTEAD_MERGE_EDITOR="$editor_socket"
    say "merge-editor (pid $editor_pid) listening on $editor_socket"
  else
    say "the merge editor did not start: $(head -n 3 "$editor_out"); the Merge Definition Tool's Open finds no editor"
    kill -TERM "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
  fi
else
  say "$bin/merge-editor is not built: the Merge Definition Tool's Open finds no editor (bash scripts/run.sh builds it)"
fi

# The server line of cx.ini follows this run's port; the rest of the file stays.
sed -i "s/^\($config=127\.0\.0\.1\),[0-9]*\$/\1,$port/" "$ini"
grep -q "^$config=127\.0\.0\.1,$port\$" "$ini" ||
  die "$ini has no line '$config=127.0.0.1,<port>' under [CX Main Servers]: remove the file to have it written again"
fi

if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || die "no display here and no Xvfb: run scripts/setup.sh"
  display_file="$data/xvfb.display"
  : >"$display_file"
  "${guard[@]}" Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>"$data/xvfb.log" {lock}>&- &
  xvfb_pid=$!
  display=$(await_line "$display_file" '^[0-9]+$' "$xvfb_pid") || die "Xvfb did not start; see $data/xvfb.log"
  export DISPLAY=":$display"
  say "no display here: the program shows on the virtual display $DISPLAY (Xvfb, pid $xvfb_pid); Ctrl-C ends it"
  export LOOMSTEAD_UNSEEN_DISPLAY=1
fi
# Nobody answers a dialog on these either.
case "${QT_QPA_PLATFORM:-}" in
  offscreen* | minimal*) export LOOMSTEAD_UNSEEN_DISPLAY=1 ;;
esac

# The program's output goes to its log. Its standard error passes through a
# filter that also shows its message lines ("loomstead: ...") here.
: >"$log"
rm -f "$messages"
mkfifo -m 600 "$messages"
{ tee -a "$log" <"$messages" | grep --line-buffered '^loomstead: ' >&2 || true; } {lock}>&- &
filter_pid=$!
# In the background so that a signal to this script is handled at once
# (the cleanup then ends the program too).
(
  cd "$data"
  if [ -n "$join" ]; then password=$join_password; else password=$(<"$password_file"); fi
  LOOMSTEAD_PASSWORD=$password TUXDIR="$tuxdir" \
    exec "${guard[@]}" "$bin/loomstead" -ini "$ini" -user "$user/" -config "$config" "$@"
) >>"$log" 2>"$messages" {lock}>&- &
client_pid=$!
say "$bin/loomstead (pid $client_pid) runs as '$user' on configuration '$config'; its log: $log"
rc=0
wait "$client_pid" || rc=$?
client_pid=""
# Every message line is out before the verdict. The filter ends with the
# program, unless something the program started (a browser for a link) still
# holds its standard error: that one is not waited for.
for _ in $(seq 30); do
  kill -0 "$filter_pid" 2>/dev/null || break
  sleep 0.1 {lock}>&-
done
# The password is read from its file on every run: one changed in the program
# (the User Tool's Change Password on 'admin') is not in the file, and the
# next login is refused. Say how to put it there; the password is never shown.
if [ "$rc" -ne 0 ] && [ "$user" != admin ] && grep -qi 'invalid user name or password' "$log" 2>/dev/null; then
  say "the server refused the password of '$user'"
elif [ "$rc" -ne 0 ] && grep -qi 'invalid user name or password' "$log" 2>/dev/null; then
  say "the server refused the password of '$user' in $password_file; if it was changed in the program, put the new one in that file (alone on its first line, readable by you only), e.g.:
  (umask 077; read -rsp 'Password of $user: ' p && echo && printf '%s\\n' \"\$p\" >'$password_file')"
fi
if [ "$rc" -eq 0 ]; then
  say "the program ended"
elif [ "$rc" -gt 128 ]; then
  say "the program was ended by signal $((rc - 128)); its log, with the backtrace: $log"
else
  say "the program ended with exit code $rc; its log: $log"
fi
exit "$rc"
