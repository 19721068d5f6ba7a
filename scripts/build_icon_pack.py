#!/usr/bin/env python3
"""Builds assets/icons/material-icons.bin from an unpacked @material-design-icons/svg npm package.

Usage: npm pack @material-design-icons/svg && tar xzf material-design-icons-svg-*.tgz
       scripts/build_icon_pack.py package
The pack is one zlib stream in qUncompress's format (4-byte big-endian length, then the stream)
of lines "style/name<TAB><svg text>", for the filled, outlined and round styles.
"""
import os
import struct
import sys
import zlib

root = sys.argv[1]
lines = []
for style in ("filled", "outlined", "round"):
    folder = os.path.join(root, style)
    for name in sorted(os.listdir(folder)):
        if name.endswith(".svg"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                svg = f.read().replace("\n", "")
            lines.append(f"{style}/{name[:-4]}\t{svg}")
data = "\n".join(lines).encode("utf-8")
out = os.path.join(os.path.dirname(__file__), "..", "assets", "icons", "material-icons.bin")
with open(out, "wb") as f:
    f.write(struct.pack(">I", len(data)) + zlib.compress(data, 9))
print(f"{len(lines)} icons, {len(data)} bytes -> {out}")
