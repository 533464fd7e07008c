#!/usr/bin/env bash
# Installs the Debian packages that Rezavodi needs, when any is missing, with
# apt-get (through sudo when not run as root). Does nothing when all are present.
# Usage: bootstrap.sh [run|all]
#   run  what building and running the program needs (scripts/run.sh)
#   all  that and what the tests, the fuzz targets and the benchmarks need (default)
# What was found installed is remembered in build/bootstrap-packages: while the
# package database has not changed since, a later call asks dpkg nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

run_packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev  # the build tree always has the test programs' rules
  nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev
  libsodium-dev  # the update archives' Ed25519 signatures
  libarchive-dev  # the update archives: a tar of the program and its interface module
  # The interface: Qt 6 and the X11 client libraries it talks to directly.
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libx11-dev libxi-dev libxext-dev libxcb1-dev
  # The fonts every text style draws with, and the symbolic icons.
  fonts-roboto-unhinted fonts-dejavu-core adwaita-icon-theme
)
test_packages=(
  libbenchmark-dev
  openssl  # the update tests make their own certificate and signing key
  clang-14 libclang-rt-14-dev
  # The desktop session the interface tests run in.
  xvfb openbox xdotool x11-utils dunst libnotify-bin dbus dbus-x11
  at-spi2-core python3-pyatspi
  imagemagick  # import -window root: the session's screenshots
  desktop-file-utils  # desktop-file-validate: the installed desktop entry and the autostart entry
  libglib2.0-bin  # gio launch: the autostart entry started as the desktop starts it
  # The monitor bench/application-cost.sh compares the running application with:
  # this build draws its own X window (Xft, double buffer) and can also print to
  # a terminal, so one package serves both of the bench's peers. It replaces
  # conky-cli, which cannot draw, and conflicts with it.
  conky-std
  time  # GNU time: the peak memory of the headless commands in the same benchmark
  valgrind  # callgrind: bench/interface_code_order.py lists the functions that run
)

case ${1:-all} in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bootstrap.sh [run|all]" >&2; exit 2 ;;
esac

stamp=$root/build/bootstrap-packages
database=/var/lib/dpkg/status
declare -A known=()
# The stamp holds only while no package was installed or removed after it was written.
if [[ -f "$stamp" && "$stamp" -nt "$database" ]]; then
  while read -r p; do known[$p]=1; done <"$stamp"
  all_known=1
  for p in "${packages[@]}"; do [[ -n "${known[$p]:-}" ]] || { all_known=0; break; }; done
  ((all_known)) && exit 0
else
  known=()
fi

# One question to dpkg for all of them.
declare -A installed=()
while read -r p status; do
  [[ "$status" == "install ok installed" ]] && installed[$p]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do [[ -n "${installed[$p]:-}" ]] || missing+=("$p"); done

if ((${#missing[@]} > 0)); then
  echo "bootstrap: installing ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
    echo "bootstrap: apt-get runs through sudo, which may ask for your password"
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$root/build"
for p in "${packages[@]}"; do known[$p]=1; done
printf '%s\n' "${!known[@]}" | sort >"$stamp.new"
mv "$stamp.new" "$stamp"
