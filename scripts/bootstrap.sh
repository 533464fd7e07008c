#!/usr/bin/env bash
# Installs the Debian packages that building and testing Rezavodi need, when any
# is missing. Does nothing when all are present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev libssl-dev
  libsodium-dev  # the update archives' Ed25519 signatures
  libarchive-dev  # the update archives: a tar of the program and its interface module
  openssl  # the update tests make their own certificate and signing key
  clang-14 libclang-rt-14-dev
  # The interface: Qt 6 and the X11 client libraries it talks to directly.
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libx11-dev libxi-dev libxext-dev libxcb1-dev
  # The fonts every text style draws with, and the symbolic icons.
  fonts-roboto-unhinted fonts-dejavu-core adwaita-icon-theme
  # The desktop session the interface tests run in.
  xvfb openbox xdotool x11-utils dunst libnotify-bin dbus dbus-x11
  at-spi2-core python3-pyatspi
  imagemagick  # import -window root: the session's screenshots
  desktop-file-utils  # desktop-file-validate: the installed desktop entry and the autostart entry
  libglib2.0-bin  # gio launch: the autostart entry started as the desktop starts it
  conky-cli  # the monitor bench/application-cost.sh compares the running application with
  time  # GNU time: the peak memory of the headless commands in the same benchmark
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
