#!/usr/bin/env bash
# The Debian package of this build, installed with dpkg as a user would: the
# files land where CUPS wants them, a C client builds with pkg-config, and the
# live scheduler prints with the installed filter and PPDs. The package is
# removed again, also when a step fails.
#   deb.sh BUILD_DIR CUPS_TESTS_BINARY
# Exit status 77 (skipped) when not root or when the package is installed already.
set -euo pipefail
build=$1
tests=$2
pkg=printer-driver-zilt

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing $pkg with dpkg needs root"
  exit 77
fi
# Builds side by side on one machine take turns: the package is one for all.
exec 9>/run/lock/zilt-deb-test.lock
flock -w 280 9 || { echo "FAIL: another package test holds /run/lock/zilt-deb-test.lock"; exit 1; }
if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: $pkg is installed on this machine already; not replacing it"
  exit 77
fi

work=$(mktemp -d /tmp/zilt-deb-XXXXXX)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    dpkg --purge "$pkg" >/dev/null || echo "FAIL: dpkg --purge $pkg"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/${pkg}_*.deb)
echo "package: $(basename "$deb")"

# What is in it, and what it needs.
listing=$(dpkg-deb -c "$deb")
grep -Eq '^-rwxr-xr-x root/root .* \./usr/lib/cups/filter/rastertozilt$' <<<"$listing" ||
  fail "filter not 0755 root:root in /usr/lib/cups/filter: $(grep rastertozilt <<<"$listing")"
ppds=$(grep -c '\./usr/share/ppd/zilt/.*\.ppd$' <<<"$listing" || true)
[ "$ppds" -eq 68 ] || fail "$ppds PPDs in /usr/share/ppd/zilt, not 68"
for f in ./usr/lib/libzilt.so.1 ./usr/include/zilt/zilt.h ./usr/lib/pkgconfig/zilt.pc ./usr/bin/zilt-render \
         ./usr/bin/zilt-cmd ./usr/share/man/man8/rastertozilt.8 ./usr/share/man/man1/zilt-render.1 \
         ./usr/share/man/man1/zilt-cmd.1; do
  grep -Eq " $f(\.gz)?( |$)" <<<"$listing" || fail "$f missing from the package"
done
# The description names every program the package installs.
description=$(dpkg-deb -f "$deb" Description)
for program in rastertozilt libzilt zilt-render zilt-cmd; do
  grep -q "$program" <<<"$description" || fail "the package description does not name $program"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The raster stream is libcups's own since 2.3: libcupsimage2 is not needed.
for lib in libc6 libcups2 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
installed=1
[ "$(stat -c '%a %U %G' /usr/lib/cups/filter/rastertozilt)" = "755 root root" ] ||
  fail "installed filter is $(stat -c '%a %U %G' /usr/lib/cups/filter/rastertozilt)"
/usr/lib/cups/filter/rastertozilt >/dev/null 2>"$work/usage" && fail "filter without arguments exited 0"
grep -q "rastertozilt job-id user title copies options \[file\]" "$work/usage" || fail "filter does not run: $(cat "$work/usage")"
zilt-render --help >/dev/null || fail "zilt-render does not run"

# A C client of the library, built against the installed files only.
cat >"$work/client.c" <<'EOF'
#include <stdio.h>
#include <zilt/zilt.h>
int main(void)
{
    const zilt_printer_model_brief *row = zilt_printer_model_brief_find_by_identity("ZILT RK310");
    if (!row)
        return 1;
    printf("%d\n", (int)row->width);
    return 0;
}
EOF
# shellcheck disable=SC2046
cc -std=c11 -o "$work/client" "$work/client.c" $(pkg-config --cflags --libs zilt) || fail "C client does not build"
[ "$("$work/client")" = "576" ] || fail "C client: $("$work/client")"

# The scheduler and cupsfilter with the installed filter and PPDs.
ZILT_CUPS_INSTALLED=1 "$tests" --gtest_brief=1 || fail "printing with the installed driver"

dpkg --purge "$pkg" >/dev/null
installed=0
for f in /usr/lib/cups/filter/rastertozilt /usr/share/ppd/zilt /usr/lib/libzilt.so.1; do
  [ ! -e "$f" ] || fail "$f left after removal"
done
echo "deb: installed, printed with, and removed cleanly"
