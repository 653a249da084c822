#!/usr/bin/env bash
# The two Debian packages of this build, printer-driver-zilt and
# zilt-printer-app, installed with dpkg: the app lands in /usr/bin with its
# systemd unit, and the installed app prints with the installed filter and
# PPDs. Both are purged again, also when a step fails.
#   deb.sh BUILD_DIR APP_TESTS_BINARY
# Exit status 77 (skipped) when not root or when a package is installed already.
set -euo pipefail
build=$1
tests=$2
pkgs=(zilt-printer-app printer-driver-zilt)

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing packages with dpkg needs root"
  exit 77
fi
# Builds side by side on one machine take turns: the packages are one for all.
exec 9>/run/lock/zilt-deb-test.lock
flock -w 280 9 || { echo "FAIL: another package test holds /run/lock/zilt-deb-test.lock"; exit 1; }
for p in "${pkgs[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: $p is installed on this machine already; not replacing it"
    exit 77
  fi
done

work=$(mktemp -d /tmp/zilt-app-deb-XXXXXX)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg --purge "${pkgs[@]}" >/dev/null || echo "FAIL: dpkg --purge ${pkgs[*]}"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
app=$(ls "$work"/zilt-printer-app_*.deb)
driver=$(ls "$work"/printer-driver-zilt_*.deb)
echo "packages: $(basename "$app") $(basename "$driver")"

listing=$(dpkg-deb -c "$app")
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/zilt-printer-app$' <<<"$listing" || fail "no /usr/bin/zilt-printer-app 0755"
grep -q ' ./usr/lib/systemd/system/zilt-printer-app.service$' <<<"$listing" || fail "no systemd unit"
! grep -q 'rastertozilt\|\.ppd$' <<<"$listing" || fail "the app package carries the driver's files"
depends=$(dpkg-deb -f "$app" Depends)
echo "Depends: $depends"
for d in "printer-driver-zilt (= " libpappl1 ghostscript poppler-utils; do
  grep -qF "$d" <<<"$depends" || fail "Depends lacks $d"
done
unit=$(dpkg-deb --fsys-tarfile "$app" | tar -xO ./usr/lib/systemd/system/zilt-printer-app.service)
grep -q '^StateDirectory=zilt-printer-app$' <<<"$unit" || fail "the service keeps no state under /var/lib"
grep -q '^ExecStart=/usr/bin/zilt-printer-app server' <<<"$unit" || fail "the unit does not start the server"

dpkg -i "$driver" "$app" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
installed=1
# The installed app prints with the installed library.
ZILT_APP_INSTALLED=1 "$tests" --gtest_brief=1 \
  --gtest_filter='receipt_app.documents_print_as_receipts:label_app.*' || fail "printing with the installed app"

dpkg --purge "${pkgs[@]}" >/dev/null
installed=0
for f in /usr/bin/zilt-printer-app /usr/lib/systemd/system/zilt-printer-app.service /var/lib/zilt-printer-app; do
  [ ! -e "$f" ] || fail "$f left after removal"
done
echo "deb: both packages installed, printed with, and removed cleanly"
