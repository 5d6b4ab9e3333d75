#!/usr/bin/env bash
# Runs the README's test command (tools/test.sh) inside a root of the other
# Debian release: Debian 13 (Wine 10) on a Debian 12 machine, Debian 12
# (Wine 8) on a Debian 13 one, so every change is tested under both Wines.
#
#   tools/other_debian.sh [RELEASE] [-- COMMAND...]
#
# RELEASE is 12 or 13, the other one by default; a COMMAND given after --
# runs in the checkout's copy inside the root instead of tools/test.sh (a
# quicker loop: tools/other_debian.sh -- ctest --test-dir build/native -R e2e).
#
# The root is made once with debootstrap under build/debian-RELEASE, from the
# Debian mirror this machine's apt uses, and reused after that. The checkout's
# files are copied into it (its build folder apart, which the root keeps for
# itself between runs). Inside it mounts /proc, /sys, /dev (bound) and a
# /dev/shm of its own, nothing else, and unmounts them when it ends, fails or
# is stopped, after ending every process left running inside the root.
# Nothing outside build/ is changed, but for debootstrap installed when it is
# missing. Run as root, or it asks sudo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=CI "$0" "$@"
fi

host=$(. /etc/os-release && echo "${VERSION_ID:-}")
release=
if (($#)) && [[ $1 != -- ]]; then
  release=$1
  shift
fi
command=(tools/test.sh)
if (($#)); then
  if [[ $1 != -- || $# -lt 2 ]]; then
    echo "usage: tools/other_debian.sh [12|13] [-- COMMAND...]" >&2
    exit 2
  fi
  shift
  command=("$@")
fi
if [[ -z $release ]]; then
  case $host in
    12) release=13 ;;
    13) release=12 ;;
    *)
      echo "other_debian.sh: this machine is not Debian 12 or 13 (VERSION_ID '$host'): name the release" >&2
      exit 2
      ;;
  esac
fi
case $release in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *)
    echo "other_debian.sh: release '$release' is neither 12 nor 13" >&2
    exit 2
    ;;
esac

# The mirror this machine's apt already uses (deb822 or one-line sources).
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
  grep -v security | head -n 1 || true)
if [[ -z $mirror ]]; then
  mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null |
    grep -v security | head -n 1 || true)
fi
mirror=${mirror:-http://deb.debian.org/debian}

export DEBIAN_FRONTEND=noninteractive
if ! command -v debootstrap >/dev/null; then
  echo "other_debian.sh: installing debootstrap"
  apt-get update -qq >/dev/null
  apt-get install -y -qq debootstrap >/dev/null
fi

target=$root/build/debian-$release
ready=$target/.qinghe-root-ready
mounted=()

# One run a root: a second would share its mounts and its processes.
mkdir -p "$root/build"
exec 9>"$target.lock"
if ! flock -n 9; then
  echo "other_debian.sh: another run is using build/debian-$release" >&2
  exit 1
fi

# Every process whose root is the target's, ended; then every mount undone,
# the last made first. Safe to call twice.
cleanup() {
  local i pid left
  for i in 1 2 3 4 5 6 7 8 9 10; do
    left=
    for pid in /proc/[0-9]*; do
      if [[ $(readlink "$pid/root" 2>/dev/null) == "$target" ]]; then
        left+=" ${pid#/proc/}"
      fi
    done
    [[ -n $left ]] || break
    # shellcheck disable=SC2086  # one pid a word
    kill -s "$( ((i > 3)) && echo KILL || echo TERM)" $left 2>/dev/null || true
    sleep 0.5
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null ||
      echo "other_debian.sh: could not unmount ${mounted[i]}" >&2
  done
  mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() { # mount_in WHERE MOUNT-ARGS...
  local where=$target$1
  shift
  mkdir -p "$where"
  mount "$@" "$where"
  mounted+=("$where")
}

if [[ ! -f $ready ]]; then
  rm -rf "$target"
  mkdir -p "$target"
  echo "other_debian.sh: making a Debian $release root in build/debian-$release from $mirror"
  debootstrap --variant=minbase --include=ca-certificates,sudo \
    "$suite" "$target" "$mirror" >"$root/build/debian-$release.debootstrap.log" 2>&1 || {
    echo "other_debian.sh: debootstrap failed; its log: build/debian-$release.debootstrap.log" >&2
    tail -n 20 "$root/build/debian-$release.debootstrap.log" >&2
    exit 1
  }
  printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" "$suite" "$suite" >"$target/etc/apt/sources.list.d/debian.sources"
  rm -f "$target/etc/apt/sources.list"
  chroot "$target" dpkg --add-architecture i386
  touch "$ready"
fi
cp -L /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true

# The checkout as it is, its build folder left out; the root's own build
# folder is kept so that a second run builds only what changed.
src=$target/src/qinghe
mkdir -p "$src"
find "$src" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
(cd "$root" && tar -c --exclude=./build --exclude=./dist --exclude=./.git .) | tar -x -C "$src"

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
# What is mounted below the bound /dev must not appear in the host's.
mount --make-rslave "$target/dev"
mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts

echo "other_debian.sh: ${command[*]} inside Debian $release"
status=0
chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 CI="${CI:-}" TERM="${TERM:-dumb}" \
  bash -c 'cd /src/qinghe && exec "$@"' bash "${command[@]}" </dev/null &
# Waited for in the background, so that a signal runs the traps at once.
wait $! || status=$?
if ((status == 0)); then
  echo "other_debian.sh: Debian $release passed"
else
  echo "other_debian.sh: Debian $release failed ($status)" >&2
fi
exit "$status"
