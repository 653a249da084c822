# The Debian package printer-driver-zilt, made with CPack by scripts/package.sh:
# the filter, the PPDs, libzilt with its headers and pkg-config file, the
# tools and the manual pages. Paths in the package are always under /usr, where Debian's cupsd
# runs filters from (/usr/lib/cups/filter) and cups-driverd finds PPDs
# (/usr/share/ppd).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME printer-driver-zilt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZILT")
set(CPACK_PACKAGE_CONTACT "ZILT driver team <drivers@zilt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CUPS driver for ZILT thermal receipt and label printers")
# The summary above is the first line of the description; CPack indents these.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The rastertozilt filter turns CUPS raster pages into the printers' ESC/POS
or TSPL commands; PPD files for every supported model let a queue be added
with lpadmin or the desktop's printer settings. Also the libzilt printer
library with its C headers and pkg-config file, zilt-render, which shows a
printer stream as a picture, zilt-cmd, which sends printer commands,
pictures and status requests from the shell, and their manual pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the binaries link (libcups2, libcupsimage2,
# libpng16-16, libstdc++6, libc6); libzilt itself is in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Documents reach the filter as raster through the system's own filters.
# zilt-render draws text in the system's Terminus and Unifont bitmap fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-daemon, cups-filters, ghostscript, xfonts-terminus, xfonts-unifont")
include(CPack)
