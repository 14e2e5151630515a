#!/usr/bin/env bash
# Installs the Debian packages Jaglens needs to build, run and test, if any
# are missing: as root directly, otherwise through sudo.
set -euo pipefail

# PNG files are decoded by libpng, the lookup tables' digests checked with
# nettle; mimalloc is the allocator. jaglens-measure parses its options with
# cxxopts; its report page is set in DejaVu Sans (and Sans Mono) and tested
# in chromium, and killed at its commit by strace.
packages=(cmake make g++ pkg-config libglfw3-dev libglew-dev libglu1-mesa-dev libstb-dev libpng-dev nettle-dev
          libmimalloc-dev
          libgl1-mesa-dri xvfb xauth libgtest-dev libgmock-dev
          xdotool imagemagick x11-utils
          libcxxopts-dev fonts-dejavu-core chromium strace)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Jaglens needs these Debian packages; install them as root and run again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -qq || ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "Installing failed. Install these Debian packages and run again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
