#!/usr/bin/env bash
# Builds the web site and plays it in Debian's Chromium (headless): backends/web/test/web_test.mjs.
# Exits non-zero when the build or a test fails.
#
#   backends/web/test/run.sh [--site DIR] [--build-dir DIR]
#
# The test runs on Debian 12's own Node.js. Where the machine has another node installed (from
# elsewhere, and newer), Debian's is unpacked into build/web/debian-node and used instead, so the test
# proves the node a fresh Debian machine has. SEPTET_NODE=/path/to/node runs it on another node.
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
    -h|--help) sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done

# Debian's build of nodejs: the newest version apt offers that Debian repackaged (+dfsg); builds from
# elsewhere carry no such mark.
debian_node_version() {
  apt-cache madison nodejs 2>/dev/null | awk -F'|' '{gsub(/ /, "", $2); print $2}' | grep dfsg |
    sort -V | tail -1
}

# Unpacks Debian's nodejs and its library into $1 without installing them (the machine's own node
# stays as it is), and installs the JavaScript modules Debian's node loads from /usr/share/nodejs.
unpack_debian_node() {
  local dir="$1" version="$2"
  local stamp="$dir/version"
  if [ -x "$dir/bin/node" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then return 0; fi
  rm -rf "$dir"
  mkdir -p "$dir/debs" "$dir/root" "$dir/bin"
  local library modules
  library="$(apt-cache show "nodejs=$version" | sed -n 's/^Depends: //p' | head -1 | tr ',' '\n' |
             sed -n 's/^ *\(libnode[0-9]*\) .*/\1/p')"
  [ -n "$library" ] || { echo "run.sh: cannot tell which libnode Debian's nodejs $version needs" >&2; return 1; }
  modules="$(apt-cache show "$library=$version" | sed -n 's/^Depends: //p' | head -1 | tr ',' '\n' |
             sed -n 's/^ *\(node-[a-z0-9-]*\).*/\1/p')"
  echo "== unpacking Debian's nodejs $version into $dir"
  (cd "$dir/debs" && apt-get download -qq "nodejs=$version" "$library=$version")
  for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
  # shellcheck disable=SC2086
  [ -z "$modules" ] || "$root/tools/deps.sh" $modules
  local libdir
  libdir="$(dirname "$(find "$dir/root/usr/lib" -name "$library.so*" -o -name 'libnode.so.*' | head -1)")"
  cat > "$dir/bin/node" <<EOF
#!/bin/sh
LD_LIBRARY_PATH="$libdir\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}" exec "$dir/root/usr/bin/node" "\$@"
EOF
  chmod +x "$dir/bin/node"
  echo "$version" > "$stamp"
}

packages=(chromium python3)
node_bin=""
if [ -n "${SEPTET_NODE:-}" ]; then
  node_bin="$SEPTET_NODE"
else
  installed="$(dpkg-query -W -f='${Status} ${Version}' nodejs 2>/dev/null | sed -n 's/^install ok installed //p')"
  if [ -z "$installed" ] || [[ "$installed" == *dfsg* ]]; then
    # A fresh machine, or Debian's node already: the packages are the test's node.
    packages+=(nodejs)
    node_bin=/usr/bin/node
  else
    version="$(debian_node_version)"
    [ -n "$version" ] || { echo "run.sh: apt offers no Debian build of nodejs (run apt-get update)" >&2; exit 1; }
    unpack_debian_node "$root/build/web/debian-node" "$version"
    node_bin="$root/build/web/debian-node/bin/node"
  fi
fi
command -v npm > /dev/null || packages+=(npm)
"$root/tools/deps.sh" "${packages[@]}"
"$root/backends/web/build.sh" --site "$site" --build-dir "$build_dir"

# npm and the test both run on the chosen node.
node_dir="$(mktemp -d)"
trap 'rm -rf "$node_dir"' EXIT
ln -s "$(command -v "$node_bin" || echo "$node_bin")" "$node_dir/node"
export PATH="$node_dir:$PATH"
echo "== browser test on Node.js $(node --version) ($node_bin)"

cd "$here"
# The browser is Debian's: the package never downloads one of its own.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
SEPTET_WEB_SITE="$site" SEPTET_CHROMIUM="$(command -v chromium)" node --test web_test.mjs
