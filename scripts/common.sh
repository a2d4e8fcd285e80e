# Shared by scripts/run and scripts/test: configure and build the project.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VRCX_BUILD_DIR:-$ROOT/build}"
JOBS="${VRCX_JOBS:-$(nproc 2>/dev/null || echo 2)}"

vrcx_build() {
    "$ROOT/scripts/install-deps"
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${VRCX_BUILD_TYPE:-Release}" "$@"
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
}
