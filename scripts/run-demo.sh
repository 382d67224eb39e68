#!/usr/bin/env bash
# `make run`: starts the local community server with the demo community on a free loopback port,
# then opens the app pointed at it, with simulated door controllers for the demo account's doors.
# The app's data of the demo stays under <build>/demo, apart from the user's own.
set -euo pipefail

# Usage: run-demo.sh BUILD_DIR, or run-demo.sh --check-display (only the display check).
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build}"
check_only=false
[ "$build" != "--check-display" ] || check_only=true
[[ "$build" = /* ]] || build="$root/$build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
make run opens the app's window, but there is no display here (DISPLAY and WAYLAND_DISPLAY are unset).
Run it from a desktop session, or give it a virtual display:
    sudo apt-get install xvfb
    xvfb-run -a make run
TEXT
  exit 1
fi
! $check_only || exit 0

server="$build/tests/community-server"
app="$build/Src/briarton"
for program in "$server" "$app"; do
  if [ ! -x "$program" ]; then
    echo "run-demo: $program is missing; build first (make run builds it)" >&2
    exit 1
  fi
done

demo="$build/demo"
mkdir -p "$demo"
rm -f "$demo/server.json"
"$server" --port 0 --write-settings "$demo/server.json" >"$demo/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

base=""
for _ in $(seq 100); do
  if [ -s "$demo/server.json" ]; then
    base="$(sed -n 's/.*"serverBase": *"\([^"]*\)".*/\1/p' "$demo/server.json")"
    [ -n "$base" ] && break
  fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-demo: the community server did not start:" >&2
    cat "$demo/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$base" ]; then
  echo "run-demo: the community server did not say where it listens" >&2
  exit 1
fi

# The demo's door secrets: the app and the simulated door controllers share them. They are demo
# values, known to no real door.
cat >"$demo/settings.json" <<JSON
{
  "serverBase": "$base",
  "shopTokenBase": "${base%/backend}",
  "webBase": "${base%/backend}/backend/pages/shop",
  "operatorSiteBase": "${base%/backend}/backend/pages/site",
  "DoorFrameKey": "42726961727430446f6f724b65793031",
  "DoorDevicePassword": "0x20160331",
  "simulatedDoors": [
    {"deviceId": "0a1b2c3d", "name": "DH0a1b2c3d"},
    {"deviceId": "0a1b2c3e", "name": "DH0a1b2c3e"}
  ]
}
JSON

echo "run-demo: community server at $base (log: $demo/server.log)"
echo "run-demo: demo account 13800000001, password 123456"
export XDG_DATA_HOME="$demo/data" XDG_CACHE_HOME="$demo/cache"
"$app" --settings "$demo/settings.json"
