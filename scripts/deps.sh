#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: when everything is present it only runs dpkg-query and exits.
#   scripts/deps.sh        what building, testing and running need
#   scripts/deps.sh fuzz   that, plus clang and its libFuzzer runtime for scripts/fuzz.sh
#   scripts/deps.sh session  that, plus the OCR that hand-driven sessions of the real program use to find texts
#   scripts/deps.sh profile  that, plus heaptrack, which names what the day's memory benchmark leaves held,
#                            and valgrind, under which scripts/startup_order.py runs the start-up
#   scripts/deps.sh lint     that, plus clazy, the Qt-specific static checks of scripts/lint.sh
set -euo pipefail

PACKAGES=(
  # toolchain (lld links the app library with its start-up functions side by side: src/CMakeLists.txt)
  build-essential cmake ninja-build ccache mold lld pkg-config git
  # Qt 6 and its modules
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools libgl-dev libxkbcommon-dev
  qt6-svg-dev qt6-websockets-dev qt6-pdf-dev qt6-charts-dev qt6-positioning-dev qt6-multimedia-dev
  qt6-translations-l10n qt6-l10n-tools
  # embedded video player (a module of its own, loaded on the first video)
  qt6-webengine-dev
  # async, JSON, secrets
  qcoro-qt6-dev libboost-json1.81-dev qtkeychain-qt6-dev
  # storage, documents, codes
  libsqlite3-dev libqpdf-dev libquazip1-qt6-dev zlib1g-dev libqrencode-dev libzxing-dev
  fonts-noto-core
  # colour emoji for the greetings (a fresh machine has none and shows an empty box)
  fonts-noto-color-emoji
  # HTTP server of the demo back end (scripts/run.sh) and of the tests' fake back end
  libcpp-httplib-dev
  # the demo back end's password hashing (PBKDF2 of libcrypto)
  libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3-openpyxl
  # offscreen/xcb runtime; Xvfb for scripts/measure_first_frame.py and the start-up test
  libxcb-cursor0 xvfb
  # the start-up test's own D-Bus session and its screenshots of the real window (xwd, convert)
  dbus-x11 x11-apps imagemagick
  # keys typed into the real program by the demo sign-in test (tests/host/)
  xdotool
  # the toast plugin's test on a private session bus (dbus-daemon); the Debian package (dpkg-shlibdeps)
  dbus dpkg-dev
  # a desktop's credential store, as most Linux desktops have it: the tests that start the real program
  # show that their own D-Bus session keeps it (and its prompt) away; the hand-driven demo sessions use it
  gnome-keyring
  # the reference JavaScript client of the real-time protocol, run against the fake server
  nodejs
  # the host's Windows-only passages and resource script, cross-compiled and checked under wine64
  g++-mingw-w64-x86-64-posix wine64
)

if [ "${1:-}" = "fuzz" ]; then
  # libFuzzer ships with clang's runtime libraries; GCC has no fuzzing engine.
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "profile" ]; then
  # VELTRA_BENCH_END_AT_ONCE=1 heaptrack build/benchmarks/page_requests_benchmark --gtest_filter='*Memory*'
  PACKAGES+=(heaptrack valgrind)
fi
if [ "${1:-}" = "lint" ]; then
  # clazy's levels 0 and 1 (Qt misuse: non-POD statics, detaching containers, needless allocations).
  PACKAGES+=(clazy)
fi
if [ "${1:-}" = "session" ]; then
  # A session driven by hand under Xvfb finds a label on the screen by its French text.
  PACKAGES+=(tesseract-ocr tesseract-ocr-fra)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "[deps] installation de : ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages of the tests (tests/js/package.json: pusher-js for the real-time conformance test).
JS_DIR="$(dirname "$0")/../tests/js"
if [ ! -d "$JS_DIR/node_modules/pusher-js" ]; then
  echo "[deps] npm : dépendances de tests/js"
  (cd "$JS_DIR" && npm install --no-audit --no-fund --silent) || echo "[deps] npm indisponible : le test de conformité temps réel sera ignoré"
fi
