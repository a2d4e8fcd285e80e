# Shared by scripts/run and scripts/test: configure and build the project.
# Both use one configuration of one build folder, so switching between them
# never reconfigures; run builds only the program.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VRCX_BUILD_DIR:-$ROOT/build}"
JOBS="${VRCX_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# vrcx_configure: configure the build folder (Ninja when present and the
# folder is new; a folder keeps the generator it was made with).
vrcx_configure() {
    local generator=()
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && [ -z "${CMAKE_GENERATOR:-}" ] &&
        command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    cmake -S "$ROOT" -B "$BUILD_DIR" "${generator[@]}" \
        -DCMAKE_BUILD_TYPE="${VRCX_BUILD_TYPE:-Release}" \
        -DVRC_BUILD_TESTS=ON -DVRC_BUILD_BENCH=ON
}

# vrcx_build [target...]: configure when needed, then build the targets (all
# when none is named).
vrcx_build() {
    "$ROOT/scripts/install-deps"
    vrcx_configure
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$BUILD_DIR" --parallel "$JOBS" "${targets[@]}"
}
