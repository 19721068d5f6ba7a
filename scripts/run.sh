#!/usr/bin/env bash
# Installs what is missing, builds (Release) and starts the app against the local demo back end
# (the demo school, on 127.0.0.1), which it stops when the app exits.
#   scripts/run.sh                             the app and the demo back end
#   scripts/run.sh --api-base-url URL          the app against another back end (no demo server)
#   VELTRA_API_BASE_URL=URL scripts/run.sh     the same
#   DEMO_PORT=N DEMO_DATA=DIR DEMO_RESET=1     the demo server's port, data folder, fresh start
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$(nproc)" --target veltra-school app veltra-demo-server

# A back end named by the user is used as it is.
for arg in "$@"; do
  case "$arg" in
    --api-base-url|--api-base-url=*) exec "$BUILD_DIR/veltra-school" "$@" ;;
  esac
done
if [ -n "${VELTRA_API_BASE_URL:-}" ]; then
  exec "$BUILD_DIR/veltra-school" "$@"
fi

port=${DEMO_PORT:-8765}
server_args=(--port "$port")
if [ -n "${DEMO_DATA:-}" ]; then server_args+=(--data "$DEMO_DATA"); fi
if [ "${DEMO_RESET:-0}" = "1" ]; then server_args+=(--reset); fi

"$BUILD_DIR/veltra-demo-server" "${server_args[@]}" &
server_pid=$!
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT INT TERM

# Wait until it answers (an unauthenticated request answers 401 as soon as it listens).
base_url="http://127.0.0.1:$port/api/v1"
for _ in $(seq 1 100); do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "[run] le serveur de démonstration s'est arrêté (port $port déjà pris ?)" >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done

"$BUILD_DIR/veltra-school" --api-base-url "$base_url" "$@"
