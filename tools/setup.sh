#!/usr/bin/env bash
# Installs what building and testing 青禾 needs on Debian 12 and 13: the native
# and MinGW-w64 compilers, GoogleTest, Wine with its 32-bit half, a virtual X
# server, a CJK font, the zh_CN.UTF-8 locale, Python for tools/release.sh's
# zip, ps for the Wine teardown (tools/wine_env.sh), and openbox, the window
# manager of the managed end-to-end run and of the demo, with xprop, which
# tells whether a window manager runs, xdotool, the managed run's hand on the
# X server's own pointer, and Xorg's dummy driver, the X server of the
# two-monitor run. Run as root; safe to
# rerun: only what is missing is installed, and it prints one line per install.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

if [[ $(id -u) -ne 0 ]]; then
  echo "setup.sh: run as root" >&2
  exit 1
fi

packages=(
  cmake ninja-build g++ libgtest-dev googletest
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine32:i386 wine64
  xvfb x11-xserver-utils fonts-wqy-microhei locales
  python3 procps openbox x11-utils xdotool
)
# An X server with outputs of its own for the two-monitor tests: Wine 10
# places monitors only by RandR's outputs, which Xvfb has one of. Without
# recommends, which would bring logind and mesa.
bare_packages=(xserver-xorg-core xserver-xorg-video-dummy)

# wine32 lives in the i386 archive.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup.sh: adding architecture i386"
  dpkg --add-architecture i386
  need_update=1
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q ' installed$'
}

missing=() missing_bare=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
for p in "${bare_packages[@]}"; do
  installed "$p" || missing_bare+=("$p")
done

if ((${#missing[@]} + ${#missing_bare[@]})) || [[ ${need_update:-} ]]; then
  apt-get update -qq >/dev/null
fi
if ((${#missing[@]})); then
  for p in "${missing[@]}"; do echo "setup.sh: installing $p"; done
  # With recommends: Wine's X11 driver wants the X extension libraries and
  # fonts-wine that libwine only recommends.
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if ((${#missing_bare[@]})); then
  for p in "${missing_bare[@]}"; do echo "setup.sh: installing $p"; done
  apt-get install -y -qq --no-install-recommends "${missing_bare[@]}" >/dev/null
fi

# Wine mangles non-ASCII command lines without a real glibc locale.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  echo "setup.sh: generating locale zh_CN.UTF-8"
  if grep -q '^# *zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >/dev/null
fi
