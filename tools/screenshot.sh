#!/usr/bin/env bash
# `make screenshot`: prepares the working folder as `make run` does, starts the real qrtexport on a private
# Xvfb display and saves three PNGs into the output folder:
#   window.png       the window as it first shows: the demo's orders, the first order's records formatted
#                    with the demo's captions, decimal places and units;
#   save-dialog.png  the screen after a click on "Export": the save dialog over the window;
#   chart.png        the chart window that Ctrl+D opens (after the dialog is cancelled) for the first order:
#                    its first measurement column over time, with caption and unit on the axis.
# Then it starts the program again with [PROGRAMM] Sprache=en and saves the same three as window-en.png,
# save-dialog-en.png and chart-en.png; the settings file names German again afterwards.
# The program and the display are ended by their own pids within a bounded wait.
# usage: tools/screenshot.sh <build folder> <working folder> <output folder>
set -euo pipefail
build=$(realpath "$1")
dir=$2
out=$3
"$(dirname "$0")/prepare-run-dir.sh" "$build" "$dir"
mkdir -p "$out"

# A private runtime folder (the single-instance marker), so a window of `make run` does not refuse this one.
tmp=$(mktemp -d)
xvfb_pid=""
program_pid=""

# Ends a process by its pid: SIGTERM, then SIGKILL after seconds.
stop() {
  local pid=$1 seconds=$2
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < seconds * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "screenshot: process $pid did not end within ${seconds} s; killed" >&2
  kill -KILL "$pid" 2>/dev/null || true
}
cleanup() {
  [ -z "$program_pid" ] || stop "$program_pid" 10
  [ -z "$xvfb_pid" ] || stop "$xvfb_pid" 5
  rm -rf "$tmp"
}
trap cleanup EXIT

# Polls a command for up to seconds; fails with message when it never succeeds.
wait_for() {
  local seconds=$1 message=$2
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "screenshot: $message" >&2
  [ ! -s "$tmp/program.log" ] || sed 's/^/  qrtexport: /' "$tmp/program.log" >&2
  exit 1
}

Xvfb -displayfd 3 -screen 0 1600x1250x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
wait_for 10 "Xvfb did not start" test -s "$tmp/display"
export DISPLAY=":$(cat "$tmp/display")"

# The window, not the notice shown while the database opens: that has the same title, but is small, and
# once it is gone `import` waits for it without end.
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^QRT Daten Export$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" -ge 800 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The settings' language, written back by every start (German by default).
set_language() {
  local ini="$dir/Config/MORVANEK.INI"
  if grep -q '^Sprache=' "$ini"; then
    sed -i "s/^Sprache=[^\r]*/Sprache=$1/" "$ini"
  else
    printf '[PROGRAMM]\r\nSprache=%s\r\n' "$1" >>"$ini"
  fi
}

# One start of the program in the settings' language: the window, the save dialog and the chart window as
# PNGs whose names end in suffix; chart_title: the chart window's title in that language.
shoot() {
  local suffix=$1 chart_title=$2
  # exec: the subshell becomes the program, so $! is the program's pid.
  (cd "$dir" && exec env XDG_RUNTIME_DIR="$tmp" "$build/qrtexport") 2>"$tmp/program.log" &
  program_pid=$!
  wait_for 30 "the window did not appear" main_window
  window=$(main_window)
  sleep 2 # the grids fetch their rows and the record count shows half a second after the selection settles
  import -window "$window" "$out/window$suffix.png"

  # "Export" sits in the tool row below the orders' grid (273 pixels high), 544 to 619 pixels from the left.
  xdotool mousemove --window "$window" 581 293 click 1
  dialog_open() { [ "$(xdotool search --onlyvisible --pid "$program_pid" | wc -l)" -ge 2 ]; }
  wait_for 10 "no save dialog after the click on Export" dialog_open
  sleep 1
  # The screen as far as the window reaches: the dialog is a window of its own, drawn over it.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/save-dialog$suffix.png"

  # Escape cancels the dialog; then Ctrl+D in the window opens the chart of the selected (first) order.
  xdotool key Escape
  dialog_closed() { [ "$(xdotool search --onlyvisible --pid "$program_pid" | wc -l)" -eq 1 ]; }
  wait_for 10 "the save dialog did not close on Escape" dialog_closed
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+d
  wait_for 30 "no chart window after Ctrl+D" xdotool search --onlyvisible --name "^$chart_title\$"
  chart=$(xdotool search --onlyvisible --name "^$chart_title\$" | head -1)
  sleep 2 # the chart lays itself out and draws the reduced curve
  import -window "$chart" "$out/chart$suffix.png"

  # SIGTERM closes the windows as the close button does; the program ends with 0 by itself.
  kill -TERM "$program_pid"
  for ((i = 0; i < 50; i++)); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "screenshot: qrtexport did not end within 5 s of SIGTERM" >&2
    exit 1
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || { echo "screenshot: qrtexport ended with $status" >&2; exit 1; }
}

shoot "" "QRT Daten Export - Diagramm"
set_language en
shoot -en "QRT Daten Export - Chart"
set_language de
echo "screenshot: $out/window.png $out/save-dialog.png $out/chart.png (and -en.png in English)"
