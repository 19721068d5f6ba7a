#!/usr/bin/env bash
# Qt-specific static checks (clazy, levels 0 and 1) over every source file of src/, run in parallel
# from the build's compile commands. Prints each warning once and exits 1 when there is any.
#   scripts/lint.sh              lints the tree, configuring build/ first if it has no compile commands
#   scripts/lint.sh FILE...      only these files (paths under src/)
# BUILD_DIR names the build folder (build by default); JOBS the number of files checked at a time.
# The sources include files the build generates (moc, resources): a build folder that has been built
# at least once is needed; a fresh one is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh lint
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
if [ ! -f "$BUILD_DIR/compile_commands.json" ] || [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
if [ ! -d "$BUILD_DIR/src/veltra_core_autogen" ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
LINT_DIR="$BUILD_DIR/lint"
mkdir -p "$LINT_DIR"
# clang reads the GCC commands once three things are changed: GCC's precompiled header is not
# clang's (the header itself is included instead, as the build does), and two GCC-only flags go.
python3 - "$BUILD_DIR/compile_commands.json" "$LINT_DIR/compile_commands.json" "$PWD/src/pch.h" <<'EOF'
import json, re, sys
src, dst, pch = sys.argv[1:4]
out = []
for c in json.load(open(src)):
    f = c["file"]
    if "/src/" not in f or "_autogen/" in f or f.endswith(".hxx.cxx"):
        continue
    # qpdf's JSON.hh holds a vector of an incomplete type that GCC accepts and clang 14 refuses:
    # the one file that includes it is left to GCC's own warnings.
    if f.endswith("/core/media/pdf_module_library.cpp"):
        continue
    cmd = re.sub(r" -include \S+cmake_pch\.hxx", " -include " + pch, c["command"])
    for flag in ("-Winvalid-pch", "-fcoroutines", "-Wno-interference-size"):
        cmd = cmd.replace(" " + flag, "")
    out.append({"directory": c["directory"], "command": cmd, "file": f})
json.dump(out, open(dst, "w"))
EOF
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(python3 -c 'import json,sys; [print(c["file"]) for c in json.load(open(sys.argv[1]))]' \
    "$LINT_DIR/compile_commands.json" | sort -u)
fi
log="$LINT_DIR/clazy.log"
: >"$log"
start=$SECONDS
printf '%s\n' "${files[@]}" |
  xargs -P "$JOBS" -I{} sh -c 'clazy-standalone -p "$1" --checks=level0,level1 --header-filter="$2" "$3" 2>&1 || true' \
    _ "$LINT_DIR" "$PWD/src/.*" {} >>"$log"
# A header included by many files is reported by each of them: each warning is said once.
warnings=$(grep -E ': (warning|error): ' "$log" | sort -u || true)
count=$(printf '%s' "$warnings" | grep -c . || true)
echo "[lint] ${#files[@]} fichiers en $((SECONDS - start)) s : $count avertissement(s)"
if [ "$count" -gt 0 ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
