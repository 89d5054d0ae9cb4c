#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build and the tests need and the machine
# lacks. Uses sudo when not run as root.
set -euo pipefail

packages=(
    juce-modules-source cmake ninja-build g++ ccache pkg-config
    libgtest-dev libbenchmark-dev clang-format binutils
    xvfb xauth x11-utils xdotool libxdamage-dev
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox
    libpango1.0-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev libfreetype-dev libuchardet-dev libaubio-dev libcivetweb-dev libqrencode-dev
    espeak-ng sox
    chromium zbar-tools
    fonts-dejavu-core fonts-noto-core fonts-wqy-microhei libharfbuzz-bin
    clang libclang-rt-14-dev llvm
    dpkg-dev lintian ardour audacity
    lv2-dev sordi
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
