#!/usr/bin/env bash
# Saves what an X display shows as a PNG: scripts/screenshot.sh :99 out.png
# (for looking at the real program under Xvfb; scripts/deps.sh installs ImageMagick). ImageMagick's
# import reads every window's own pixels: a dump of the root window (xwd -root) shows dialogs and
# drop-down lists as black boxes there.
set -euo pipefail
display=${1:?display, for instance :99}
out=${2:?output PNG}
import -display "$display" -window root "png:$out"
