#!/usr/bin/env bash
# Installs the Debian packages the build, the saver under Wine and the tests need — only those
# that are missing, so a second run installs nothing — and the Japanese locale Wine runs in.
#   scripts/ensure-deps.sh run    what building and running the saver needs
#   scripts/ensure-deps.sh test   that, plus what the tests need
set -euo pipefail

purpose=${1:-test}

run_packages=(
  cmake make g++ python3 pkg-config libfreetype-dev zlib1g-dev libx11-dev libxext-dev libxrandr-dev
  g++-mingw-w64-x86-64 libz-mingw-w64-dev
  wine wine64 fonts-wine fonts-ipafont-gothic locales
  xvfb xdotool imagemagick x11-apps x11-utils x11-xserver-utils
  libgl1 libglx-mesa0 libgl1-mesa-dri
  libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxrender1 libxxf86vm1
)
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  # The X.Org server with its dummy driver gives Wine two monitors; Xvfb cannot.
  xserver-xorg-core xserver-xorg-video-dummy
  # The real screen saver daemon pikora is a module of, and its image helper.
  xscreensaver xscreensaver-data
)

packages=("${run_packages[@]}")
if [[ $purpose == test ]]; then
  packages+=("${test_packages[@]}")
fi

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
  if [[ $status != ii* ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine shows Japanese window captions only when it runs in a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "Generating the ja_JP.UTF-8 locale"
  as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
