#!/bin/sh
# Films the lungs page with the synthetic camera, then plays the book on that
# film offscreen through a session, with a picture of every step.
# Usage: lungs_on_camera.sh ARBOOK CONTENT SESSION WORKDIR
set -eu
arbook=$1 content=$2 session=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
"$arbook" camera-video "$content" --page Lungs --out "$work/lungs.avi"
"$arbook" run "$content" --camera "$work/lungs.avi" --offscreen --session "$session" \
  --shots "$work/shots" --quiet
ls "$work/shots"/*.png >/dev/null
