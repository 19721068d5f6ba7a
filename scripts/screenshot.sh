#!/usr/bin/env bash
# Saves what an X display shows as a PNG: scripts/screenshot.sh :99 out.png
# (for looking at the real program under Xvfb; scripts/deps.sh installs xwd and ImageMagick).
set -euo pipefail
display=${1:?display, for instance :99}
out=${2:?output PNG}
convert_bin=/usr/bin/convert
[ -x "$convert_bin" ] || convert_bin=$(command -v convert)
xwd -root -silent -display "$display" | "$convert_bin" xwd:- "png:$out"
