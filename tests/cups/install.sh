#!/usr/bin/env bash
# cmake --install of this build into a scratch prefix, under a strict umask:
# the filter lands where CUPS runs filters with the mode cupsd demands, and
# every PPD where cups-driverd looks for them, readable by the user lp, and
# the manual pages where man finds them.
# (Folders that the install has to make follow the umask.)
#   install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/zilt-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(umask 077 && cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1) || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"
filter=$prefix/lib/cups/filter/rastertozilt
[ -x "$filter" ] || fail "no filter at lib/cups/filter/rastertozilt"
mode=$(stat -c '%a' "$filter")
[ "$mode" = 755 ] || fail "filter mode $mode, cupsd needs 755"
if [ "$(id -u)" -eq 0 ]; then
  [ "$(stat -c '%U' "$filter")" = root ] || fail "filter owned by $(stat -c '%U' "$filter")"
fi
ppds=$(find "$prefix/share/ppd/zilt" -name '*.ppd' | wc -l)
[ "$ppds" -eq 68 ] || fail "$ppds PPDs in share/ppd/zilt, not 68"
# The filter carries libzilt and the C++ runtime: it loads only system C
# libraries, found without a run path of its own (no failed searches at start).
# A sanitizer build keeps the C++ runtime shared, as the sanitizers want it.
carried='libzilt|libstdc\+\+|libgcc_s'
grep -Eq '^ZILT_SANITIZE(_THREAD)?:BOOL=ON' "$build/CMakeCache.txt" && carried=libzilt
libs=$(LD_LIBRARY_PATH= ldd "$filter")
! grep -Eq "$carried|not found" <<<"$libs" || fail "filter loads a library it should carry: $libs"
! readelf -d "$filter" | grep -Eq 'RPATH|RUNPATH' || fail "filter has a run path: $(readelf -d "$filter" | grep -E 'RPATH|RUNPATH')"
# The shared library stays for other programs.
[ -f "$prefix/lib/libzilt.so.1" ] || fail "no lib/libzilt.so.1"
[ -z "$(find "$prefix/share/ppd/zilt" -name '*.ppd' ! -perm -0444)" ] || fail "PPDs not readable by all"
# Every manual page is installed under its section and formats without a warning.
for page in man8/rastertozilt.8 man1/zilt-render.1 man1/zilt-cmd.1; do
  [ -f "$prefix/share/man/$page" ] || fail "no manual page share/man/$page"
done
pages=0
while IFS= read -r page; do
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed: $out"
  [ -z "$out" ] || fail "man -l ${page#$prefix/}: $out"
  pages=$((pages + 1))
done < <(find "$prefix/share/man" -type f)
echo "install: filter 0755 in lib/cups/filter, $ppds PPDs in share/ppd/zilt, $pages manual pages"
