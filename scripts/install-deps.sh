#!/usr/bin/env bash
# Install every build and test dependency with apt-get (Debian 12).
# Packages already installed are skipped; the package lists are updated once.
# Another apt run (a second checkout installing at the same time) is waited for.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libcups2-dev libcupsimage2-dev cups cups-ppdc cups-client cups-filters ghostscript
  googletest libgtest-dev libbenchmark-dev libpng-dev
  clang libclang-rt-dev valgrind python3
)
# Extra packages named by later parts of the project (one per line, # comments).
extra="$(dirname "$0")/packages.txt"
if [ -f "$extra" ]; then
  while read -r p _; do
    [ -n "$p" ] && [ "${p#\#}" = "$p" ] && packages+=("$p")
  done <"$extra"
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
