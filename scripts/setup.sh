#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential g++ g++-multilib cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev llvm-14
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-l10n-tools
  qt6-translations-l10n
  libgl-dev
  libgtest-dev libgmock-dev googletest
  gettext
  libqrencode-dev nlohmann-json3-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
