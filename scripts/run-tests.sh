#!/usr/bin/env bash
# Runs every test on Mesa's software rasterizer. Each test process starts an
# Xvfb server of its own (tests/support/XServer.h): no display is needed.
# With --sanitize, sanitizer reports fail the tests; the GL driver's own
# lifetime allocations are suppressed by library (scripts/lsan.supp).
set -euo pipefail
build_dir=$1
if [ "${2:-}" = "--sanitize" ]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    # use_tls=0: LeakSanitizer's tracer crashes on a stale dynamic-TLS entry
    # that the dynamic loader leaves in the main thread (after the test has
    # passed). Not scanning thread-local storage can only find more leaks,
    # never fewer; the loader's own blocks, which only it points to, are
    # suppressed by library.
    export LSAN_OPTIONS=suppressions=$(realpath scripts/lsan.supp):use_tls=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # Mesa writes new shader variants (the blits of the magnifier among them)
    # to its disk cache from a thread of its own; LeakSanitizer's tracer
    # crashes on that thread when it is still busy as the process ends.
    export MESA_SHADER_CACHE_DISABLE=true
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
exec ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
