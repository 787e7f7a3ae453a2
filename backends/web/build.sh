#!/usr/bin/env bash
# Builds the web site of the game with Emscripten: the page, the module, fonts, icons, the manifest and
# the service worker, in one folder that any static file server can serve.
#
#   backends/web/build.sh [--site DIR] [--build-dir DIR] [--debug]
#
# The site goes to build/web/site and the intermediate files to build/web/cmake, both under the source
# tree's root, unless told otherwise. Missing Debian packages are installed when run as root; otherwise
# the apt-get line to run is printed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$root/build/web/site"
build_dir="$root/build/web/cmake"
build_type=MinSizeRel

usage() { sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }

while [ $# -gt 0 ]; do
  case "$1" in
    --site) site="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --debug) build_type=Debug; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "build.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
done

"$root/tools/deps.sh" emscripten cmake nlohmann-json3-dev fonts-dejavu-core fonts-font-awesome fonttools woff2 \
  librsvg2-bin gzip brotli

# Debian's emscripten finds its optimizer's modules only with this.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Debian ships emscripten's system libraries frozen and without the wasm exception-handling variants,
# so the build keeps a cache of its own where they are built once (about a minute on a few cores).
export EM_CACHE="${EM_CACHE:-$build_dir/emcache}"
export EM_FROZEN_CACHE=
# Those libraries are built with as many jobs as the rest of the build.
export EMCC_CORES="${EMCC_CORES:-${SEPTET_JOBS:-$(nproc)}}"
mkdir -p "$build_dir" "$site"
site="$(cd "$site" && pwd)"

emcmake cmake -S "$root/backends/web" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" -DSEPTET_SITE_DIR="$site" \
  > "$build_dir/configure.log" || { cat "$build_dir/configure.log" >&2; exit 1; }
cmake --build "$build_dir" --parallel "${SEPTET_JOBS:-$(nproc)}"
echo "== site in $site"
