#!/usr/bin/env bash
# Builds the web site and plays it in Debian's Chromium (headless): backends/web/test/web_test.mjs.
# Exits non-zero when the build or a test fails.
#
#   backends/web/test/run.sh [--site DIR] [--build-dir DIR]
#
# Missing Debian packages are installed when run as root; otherwise the apt-get line is printed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
site="$root/build/web/site"
build_dir="$root/build/web/cmake"
while [ $# -gt 0 ]; do
  case "$1" in
    --site) site="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

missing=()
command -v chromium > /dev/null || missing+=(chromium)
command -v python3 > /dev/null || missing+=(python3)
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "== installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  else
    echo "run.sh: missing packages; run: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

"$root/backends/web/build.sh" --site "$site" --build-dir "$build_dir"

cd "$here"
# The browser is Debian's: the package never downloads one of its own.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
SEPTET_WEB_SITE="$site" SEPTET_CHROMIUM="$(command -v chromium)" node --test web_test.mjs
