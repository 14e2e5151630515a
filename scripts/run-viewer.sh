#!/usr/bin/env bash
# Starts the viewer in its staged working directory, ending with the
# viewer's status. With --check-display first, only checks that there is a
# display to start it on (make run does so before building), and fails with
# advice when there is none.
set -euo pipefail
check_only=false
if [ "${1:-}" = "--check-display" ]; then
    check_only=true
    shift
fi
run_dir=$(realpath -m "$1")
binary=$(realpath -m "$2")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Jaglens needs a window. Without a screen, build it and run it under Xvfb:" >&2
    echo "  make build && cd $run_dir && xvfb-run -a -s '-screen 0 1024x768x24' $binary" >&2
    exit 1
fi
if $check_only; then
    exit 0
fi
cd "$run_dir"
exec "$binary"
