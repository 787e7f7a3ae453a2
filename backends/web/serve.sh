#!/usr/bin/env bash
# Builds the web site and serves it on this machine: open http://127.0.0.1:8080/ in a browser.
#
#   backends/web/serve.sh [--port N] [--bind ADDRESS] [build.sh options]
#
# serve.py sends the build's precompressed copies (brotli, gzip) with their Content-Encoding, lets
# browsers keep the files with a digest in their names for good and revalidate the rest, and sends
# the site's Content-Security-Policy and nosniff. It listens on the loopback address only unless
# --bind names another. Stop it with Ctrl-C.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
port=8080
bind=127.0.0.1
site="$root/build/web/site"
build_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --bind) bind="$2"; shift 2 ;;
    --site) site="$2"; build_args+=("$1" "$2"); shift 2 ;;
    -h|--help) sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) build_args+=("$1"); shift ;;
  esac
done

"$here/build.sh" ${build_args[@]+"${build_args[@]}"}
"$root/tools/deps.sh" python3
exec python3 "$here/serve.py" "$site" --port "$port" --bind "$bind"
