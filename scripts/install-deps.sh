#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Briarton needs.
# Safe to run again: apt-get skips what is already there, and nothing runs when all is present.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang libclang-rt-14-dev lld
  # tests and benchmarks (the date tests run in named time zones)
  libgtest-dev libgmock-dev libbenchmark-dev tzdata
  # the first-paint benchmark starts the app in a virtual display
  xvfb
  # core libraries
  nlohmann-json3-dev libspdlog-dev libfmt-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libcpp-httplib-dev libqrencode-dev libzbar-dev libjpeg-dev
  # the app
  qt6-base-dev qt6-svg-dev qt6-connectivity-dev qtkeychain-qt6-dev libsecret-1-0 libgl-dev
  # Qt's own widgets (the photo chooser) in Chinese
  qt6-translations-l10n
  # web pages and their script bridge; camera frames for photos and the QR scanner
  qt6-webengine-dev qt6-webchannel-dev qt6-multimedia-dev
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *'install ok installed'* ]] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
