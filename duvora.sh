#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, then plays or tests.
#   ./duvora.sh play    build and start the game
#   ./duvora.sh test    build and run every test
#   ./duvora.sh build   build only
#   ./duvora.sh package a Debian package of the game (build/package/duvora_*.deb)
#   ./duvora.sh check   sanitizer builds, bounded fuzzing, a soak slice, and the
#                       package installed, started and removed
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev fonts-wqy-zenhei qt6-translations-l10n xvfb
          appstream desktop-file-utils dpkg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools)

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

# The .deb of the install rules (CPack); cpack installs what is built and
# builds nothing itself, so the two programs are built first.
package() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$BUILD_DIR" -j "$JOBS" --target duvora duvora-cli
    rm -f "$BUILD_DIR"/package/duvora_*.deb
    (cd "$BUILD_DIR" && cpack -G DEB > /dev/null)
    ls "$BUILD_DIR"/package/duvora_*.deb
}

# --- Full check ---------------------------------------------------------------
# ASan+UBSan over the whole suite, TSan over the controller tests and a few
# threaded games, each fuzz target for DUVORA_FUZZ_SECONDS (default 60), then
# DUVORA_SOAK_GAMES games of the self-play soak under ASan+UBSan. Build
# folders go under DUVORA_CHECK_PREFIX (default: here).
check() {
    local prefix=${DUVORA_CHECK_PREFIX:-.}
    local fuzz_seconds=${DUVORA_FUZZ_SECONDS:-60}
    local soak_games=${DUVORA_SOAK_GAMES:-20}
    local asan="$prefix/build-asan" tsan="$prefix/build-tsan" fuzz="$prefix/build-fuzz"
    local supp asan_supp
    supp="$(pwd)/tests/sanitizers/lsan.supp"
    asan_supp="$(pwd)/tests/sanitizers/asan.supp"
    export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$asan_supp
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    export QT_QPA_PLATFORM=offscreen
    local timings=() t0

    t0=$SECONDS
    echo "== ASan+UBSan: the whole suite"
    cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVORA_SANITIZE=address -DDUVORA_BUILD_BENCH=OFF > /dev/null
    cmake --build "$asan" -j "$JOBS"
    (cd "$asan" && ctest --output-on-failure -j "$JOBS" --timeout 1800 -LE soak)
    timings+=("asan+ubsan suite: $((SECONDS - t0)) s")

    t0=$SECONDS
    echo "== TSan: controller tests and threaded games"
    cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVORA_SANITIZE=thread -DDUVORA_BUILD_UI=OFF \
        -DDUVORA_BUILD_BENCH=OFF > /dev/null
    cmake --build "$tsan" -j "$JOBS" --target test_game duvora-soak
    (cd "$tsan/tests/work_game" && ../test_game)
    (mkdir -p "$tsan/soak-work" && cd "$tsan/soak-work" && "../tests/soak/duvora-soak" --first 5 --games 2 --verbose)
    timings+=("tsan: $((SECONDS - t0)) s")

    t0=$SECONDS
    echo "== Fuzzing, ${fuzz_seconds} s a target"
    cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DDUVORA_BUILD_FUZZ=ON \
        -DDUVORA_BUILD_UI=OFF -DDUVORA_BUILD_TESTS=OFF -DDUVORA_BUILD_BENCH=OFF > /dev/null
    cmake --build "$fuzz" -j "$JOBS" --target fuzz_record_load fuzz_key_file fuzz_position fuzz_game_file fuzz_uci
    local target root log
    root=$(pwd)
    for target in record_load key_file position game_file uci; do
        mkdir -p "$fuzz/corpus/$target" "$fuzz/artifacts"
        log="$fuzz/$target.log"
        # New finds go to build-fuzz/corpus; the seeds in tests/ stay as they are.
        if ! (cd "$fuzz" && "./fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=30 \
                -print_final_stats=1 -artifact_prefix="artifacts/$target-" \
                "corpus/$target" "$root/tests/fuzz-corpus/$target") > "$log" 2>&1; then
            tail -n 80 "$log"
            echo "fuzz_$target found a fault; the input is in $fuzz/artifacts" >&2
            return 1
        fi
        echo "fuzz_$target: $(grep -E '^Done' "$log")"
    done
    timings+=("fuzzing: $((SECONDS - t0)) s")

    t0=$SECONDS
    echo "== Soak: ${soak_games} games under ASan+UBSan"
    cmake --build "$asan" -j "$JOBS" --target duvora-soak
    (mkdir -p "$asan/soak-work" && cd "$asan/soak-work" && "../tests/soak/duvora-soak" --games "$soak_games" --verbose)
    timings+=("soak slice: $((SECONDS - t0)) s")

    t0=$SECONDS
    echo "== Package: installed with apt, started from / with a fresh home, purged"
    package
    packaging/installcheck.sh "$BUILD_DIR"/package/duvora_*.deb
    timings+=("package: $((SECONDS - t0)) s")

    echo "== Full check passed"
    printf '   %s\n' "${timings[@]}"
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
    package)
        install_missing
        package
        ;;
    check)
        PACKAGES+=(clang libclang-rt-14-dev x11-utils xdotool strace)
        install_missing
        check
        ;;
    *)
        echo "usage: $0 play|test|build|package|check" >&2
        exit 2
        ;;
esac
