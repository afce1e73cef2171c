#!/usr/bin/env bash
# build.sh test  - installs what is missing, builds both targets and runs every test
# build.sh run   - installs what is missing, builds the Windows target and starts it under Wine
# Meant for a fresh Debian 12 machine, run as root (or with sudo available).
set -uo pipefail
cd "$(dirname "$0")"

packages=(
    cmake ninja-build g++ gcc clang libclang-rt-14-dev googletest nlohmann-json3-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine wine64 fonts-wine xvfb xauth locales fonts-ipafont-gothic
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "== installing: ${missing[*]}"
        as_root apt-get update -q || return 1
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
    fi
    if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
        echo "== generating the ja_JP.UTF-8 locale"
        as_root sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen || return 1
    fi
}

build() {
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1"
}

failed=()
step() {
    local name=$1
    shift
    echo "== $name"
    if ! "$@"; then
        failed+=("$name")
    fi
}

run_tests() {
    step "native: build" build native && step "native: tests" ctest --preset native -j2
    step "native-sanitize: build" build native-sanitize && step "native-sanitize: tests" ctest --preset native-sanitize -j2
    step "fuzz: build" build fuzz && step "fuzz: smoke run" ctest --preset fuzz
    step "windows: build" build windows && step "windows: tests under Wine" tests/wine/run-windows-tests build/windows -j2

    if [ ${#failed[@]} -eq 0 ]; then
        echo "== SUMMARY: all builds and tests passed"
        return 0
    fi
    echo "== SUMMARY: FAILED: $(IFS=,; echo "${failed[*]}")"
    return 1
}

run_program() {
    build windows || return 1
    tools/run-under-wine build/windows
}

case "${1:-}" in
    test) install_missing || exit 1; run_tests ;;
    run) install_missing || exit 1; run_program ;;
    *) echo "usage: $0 test|run" >&2; exit 2 ;;
esac
