#!/bin/bash
# run-xvfb.sh -- the real kuvaro binary on a real X display (Xvfb, 320x240) with real key events:
# title, any key, the menu, then the keys given, and the exit status. Screenshots of each stage
# go to the output folder for the checks that follow.
#   run-xvfb.sh KUVARO DATA_DIR OUT_DIR
set -u
kuvaro=$1 data=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/status

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 320x240x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

shot() { xwd -root -silent | convert xwd:- "png:$out/$1.png"; }
key() { xdotool key --delay 60 "$@"; }

# A fresh working copy of the data folder: the game appends to crashlog.txt there.
work="$out/work"
rm -rf "$work"; cp -r "$data" "$work"
(cd "$work" && SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} exec "$kuvaro") &
game=$!
sleep 1.5
shot title
key space
sleep 0.7
shot menu
key 4
for _ in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
if kill -0 $game 2>/dev/null; then
    kill $game; echo "timeout" >"$out/status"; exit 1
fi
wait $game
echo $? >"$out/status"
