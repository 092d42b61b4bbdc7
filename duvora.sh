#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, then plays or tests.
#   ./duvora.sh play    build and start the game
#   ./duvora.sh test    build and run every test
#   ./duvora.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev fonts-wqy-zenhei)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

BUILD_DIR=${DUVORA_BUILD_DIR:-build}
JOBS=${DUVORA_JOBS:-$(nproc)}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
    cmake --build "$BUILD_DIR" -j "$JOBS"
}

case "${1:-play}" in
    play)
        install_missing
        build
        exec "$BUILD_DIR/ui/duvora"
        ;;
    test)
        install_missing
        build
        cd "$BUILD_DIR"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 900
        ;;
    build)
        install_missing
        build
        ;;
    *)
        echo "usage: $0 play|test|build" >&2
        exit 2
        ;;
esac
