#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the one line to run.
#
#   tools/deps.sh [PACKAGE...]
#
# With no packages named, those of the native build and its tests. When another package manager (an
# unattended upgrade, another apt-get) holds the package lock, it waits for it, up to SEPTET_APT_WAIT
# seconds (default 600), then fails with a message saying so.
set -euo pipefail

PACKAGES=("$@")
[ ${#PACKAGES[@]} -gt 0 ] || PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev zlib1g-dev
  fonts-dejavu-core fonts-font-awesome
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

# Runs an apt-get command; while the package lock is held by someone else, waits and tries again.
wait_limit="${SEPTET_APT_WAIT:-600}"
started=$SECONDS
apt_locked() {
  local log
  log="$(mktemp)"
  while true; do
    if apt-get "$@" 2> "$log" > /dev/null; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    if [ $((SECONDS - started)) -ge "$wait_limit" ]; then
      grep -m1 -E "held by process|Could not get lock|Unable to" "$log" >&2 || true
      rm -f "$log"
      echo "tools/deps.sh: another package manager has held the package lock for ${wait_limit} s." >&2
      echo "Let it finish (see: ps -C apt,apt-get,dpkg,unattended-upgr) and run this again, or set" >&2
      echo "SEPTET_APT_WAIT to a longer time in seconds." >&2
      return 1
    fi
    if [ -z "${announced:-}" ]; then
      announced=1
      echo "Waiting for another package manager to release the package lock (up to ${wait_limit} s)..." >&2
    fi
    sleep 3
  done
}

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_locked update -qq
  apt_locked install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
