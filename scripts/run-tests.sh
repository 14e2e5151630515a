#!/usr/bin/env bash
# Runs every test under a private Xvfb server on Mesa's software rasterizer.
set -euo pipefail
build_dir=$1
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
