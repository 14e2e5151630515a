#!/usr/bin/env bash
# Starts the viewer in its staged working directory.
set -euo pipefail
run_dir=$(realpath "$1")
binary=$(realpath "$2")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Jaglens needs a window. Without a screen, run it under Xvfb:" >&2
    echo "  cd $run_dir && xvfb-run -a -s '-screen 0 1024x768x24' $binary" >&2
    # Advice, not a failure of the build: make ends on it instead of its own error line.
    exit 0
fi
cd "$run_dir"
exec "$binary"
