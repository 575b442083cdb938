#!/bin/bash
# Ten steps of use on the real program, each captured from X once the screen
# has settled, so that two builds can be compared picture by picture:
#
#   tools/ui_steps.sh PROGRAM MODEL OUTDIR
#   compare -metric AE -fuzz 3% before/03-menu.png after/03-menu.png null:
#
# The program runs on a private Xvfb (1600x1000, Qt's default render loop)
# with a fresh home and settings that skip the file-association question.
# Steps: 01 load, 02 select a part, 03 context menu, 04 clear, 05 middle-drag
# orbit, 06 wheel, 07 Style, 08 Edges, 09 Section, 10 Y-Plane. Clicks are
# placed relative to the main window; the model is picked at the centre of
# the view. Needs xvfb, xdotool and imagemagick.
set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM MODEL OUTDIR" >&2
  exit 2
fi
PROGRAM=$(readlink -f "$1")
MODEL=$(readlink -f "$2")
OUTDIR=$3
mkdir -p "$OUTDIR"
OUTDIR=$(readlink -f "$OUTDIR")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/ui_steps_XXXXXX")
XVFB_PID=
PROGRAM_PID=
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody holds.
for NUMBER in $(seq 150 250); do
  [ -e "/tmp/.X${NUMBER}-lock" ] || [ -e "/tmp/.X11-unix/X${NUMBER}" ] || break
done
export DISPLAY=":${NUMBER}"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -noreset >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_CONFIG_HOME/Velmora"
printf '[General]\ntoAssociateFileTypes=true\n' >"$XDG_CONFIG_HOME/Velmora/vmxviewer.ini"
unset QSG_RENDER_LOOP

"$PROGRAM" "$MODEL" >"$OUTDIR/program.log" 2>&1 &
PROGRAM_PID=$!

# Bounds grow with the load: a busy machine draws more slowly.
LOAD=$(cut -d' ' -f1 /proc/loadavg)
CORES=$(nproc)
SCALE=$(awk -v l="$LOAD" -v c="$CORES" 'BEGIN { s = l / c; print (s < 1 ? 1 : s) }')
bound() { awk -v b="$1" -v s="$SCALE" 'BEGIN { printf "%d", b * s }'; }

WINDOW=$(timeout "$(bound 60)" xdotool search --sync --onlyvisible --name "Velmora Viewer" | head -1)
if [ -z "$WINDOW" ]; then
  echo "no main window appeared" >&2
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
WIN_X=$X
WIN_Y=$Y

# Captures until NEEDED captures in a row equal the one before them (3
# unless given), then keeps the last one.
settle() {
  local name=$1 limit needed=${3:-3} previous same=0 start
  limit=$(bound "${2:-30}")
  start=$(date +%s)
  previous="$WORK/previous.png"
  import -window root "$previous"
  while true; do
    sleep 0.7
    import -window root "$WORK/current.png"
    if [ "$(compare -metric AE "$previous" "$WORK/current.png" null: 2>&1)" = "0" ]; then
      same=$((same + 1))
    else
      same=0
    fi
    mv "$WORK/current.png" "$previous"
    if [ "$same" -ge "$needed" ]; then
      break
    fi
    if [ $(($(date +%s) - start)) -ge "$limit" ]; then
      echo "$name: the screen did not settle within ${limit} s" >&2
      break
    fi
  done
  cp "$previous" "$OUTDIR/$name.png"
}

# Window-relative positions: the view's centre, empty space at its top
# right, the toolbar's Style and Section buttons and their panels' entries.
at() { echo $((WIN_X + $1)) $((WIN_Y + $2)); }
CENTRE=$(at 611 331)

# The model is read before it is drawn: a longer quiet spell.
settle 01-load 180 8
xdotool mousemove $CENTRE click 1
settle 02-select
xdotool mousemove $CENTRE click 3
settle 03-menu
xdotool key Escape
xdotool mousemove $(at 900 120) click 1
settle 04-clear
xdotool mousemove $CENTRE mousedown 2
for STEP in 1 2 3 4 5 6 7; do
  xdotool mousemove $(at $((611 + 10 * STEP)) $((331 + 4 * STEP)))
  sleep 0.05
done
xdotool mouseup 2
settle 05-orbit
xdotool mousemove $CENTRE click 5 click 5 click 5
settle 06-wheel
xdotool mousemove $(at 247 30) click 1
settle 07-style
xdotool mousemove $(at 567 100) click 1
settle 08-edges
xdotool mousemove $(at 397 30) click 1
settle 09-section
xdotool mousemove $(at 651 100) click 1
settle 10-yplane
echo "captures in $OUTDIR"
