#!/usr/bin/env python3
"""Builds assets/icons/material-icons.bin from an unpacked @material-design-icons/svg npm package.

Usage: npm pack @material-design-icons/svg && tar xzf material-design-icons-svg-*.tgz
       scripts/build_icon_pack.py package
The pack is plain lines "style/name<TAB><svg text>", for the filled, outlined and round styles,
sorted by name: the app keeps it uncompressed in its resources and finds an icon by a binary search
over the lines, read in place, so that only the icons it shows are ever in memory.
"""
import os
import sys

root = sys.argv[1]
lines = []
for style in ("filled", "outlined", "round"):
    folder = os.path.join(root, style)
    for name in sorted(os.listdir(folder)):
        if name.endswith(".svg"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                svg = f.read().replace("\n", "")
            lines.append(f"{style}/{name[:-4]}\t{svg}")
lines.sort(key=lambda line: line.split("\t", 1)[0].encode("utf-8"))
data = "\n".join(lines).encode("utf-8")
out = os.path.join(os.path.dirname(__file__), "..", "assets", "icons", "material-icons.bin")
with open(out, "wb") as f:
    f.write(data)
print(f"{len(lines)} icons, {len(data)} bytes -> {out}")
