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

# Node.js and npm may come from outside Debian (npm is then no package of its own): only what is
# missing is asked for.
packages=(chromium python3)
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)
"$root/tools/deps.sh" "${packages[@]}"
"$root/backends/web/build.sh" --site "$site" --build-dir "$build_dir"

cd "$here"
# The browser is Debian's: the package never downloads one of its own.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
SEPTET_WEB_SITE="$site" SEPTET_CHROMIUM="$(command -v chromium)" node --test web_test.mjs
