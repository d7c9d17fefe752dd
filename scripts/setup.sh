#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Set-up on Debian: installs what is missing, builds, then opens the window or runs every test.
#
# Quillmar set-up: installs the Debian packages that are missing, builds, then
#   run   opens the window (without a display: splits the example master file with the command line)
#   test  runs every test
# Works on a fresh Debian 12 machine as root (or with sudo).
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLMAR_BUILD_DIR:-$root/build}

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libcli11-dev libgtest-dev
          libgmock-dev libbenchmark-dev libboost-math-dev libhts-dev zlib1g-dev fonts-liberation xvfb xauth imagemagick hyperfine time strace)
if [[ $mode == test ]]; then
    # The fuzz targets (clang), the Windows build with its tests under Wine (.ci/run), xdotool to drive the
    # window by hand under Xvfb, R (against whose chisq.test the segregation tests are checked) and R/qtl (which
    # reads the rqtl format in its tests), bcftools (whose reading of a VCF the import's summary is checked
    # against); clang-format-14 checks that the sources match .clang-format (.ci/run).
    # ccache keeps CI's rebuilds short. xclip puts a file's name outside ASCII on the clipboard for Wine's file
    # dialog (tests/windows/window-from-zip): xdotool types such letters through a key it remaps for each one,
    # and a loaded Wine reads the key after the map has changed back, losing the letter. xmllint
    # (libxml2-utils) and rsvg-convert (librsvg2-bin) read and draw the report window's SVG plots in its tests,
    # as a browser would. The reader tests run OneMap's reader of raw files, which uses reshape2 and dplyr
    # (r-cran-reshape2, r-cran-dplyr), and build Lep-MAP3 from its Java sources (default-jdk-headless).
    packages+=(ccache clang-14 libclang-rt-14-dev clang-format-14 g++-mingw-w64-x86-64-posix wine wine64 xdotool
               xclip r-base-core r-cran-qtl r-cran-reshape2 r-cran-dplyr default-jdk-headless bcftools libxml2-utils
               librsvg2-bin)
fi
# The test build treats warnings as errors, as CI does.
werror=OFF
[[ $mode == test ]] && werror=ON

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ccache, where it is installed (the test set-up installs it), keeps rebuilds of unchanged sources short.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAR_WERROR=$werror "${launcher[@]}"
cmake --build "$build"

case $mode in
run)
    if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} && -x $build/app/quillmar ]]; then
        exec "$build/app/quillmar"
    fi
    echo "No display: splitting the example master file with quillmar-split instead."
    out=$(mktemp -d)
    cp "$root/examples/twopops.loc" "$out/"
    "$build/cli/quillmar-split" "$out/twopops.loc"
    echo "Written in $out:"
    ls -l "$out"
    ;;
test)
    ctest --test-dir "$build" --output-on-failure -j2
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
