#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need, if missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl1-mesa-dev libjpeg-dev libfontconfig-dev
    libxcb1-dev libxcb-xinerama0-dev
    libbenchmark-dev
    fonts-liberation fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(clang libclang-rt-14-dev lld xvfb xdotool x11-utils imagemagick openbox unrtf
        valgrind dpkg-dev file desktop-file-utils appstream at-spi2-core python3-pyatspi dbus-x11
        xclip poppler-utils weston qt6-wayland xwayland xdg-utils shared-mime-info
        libfile-mimeinfo-perl pkexec polkitd libxml2-utils dbus-daemon
        mutter fluxbox xserver-xephyr)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
