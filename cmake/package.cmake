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
# Depends from the libraries the binaries link (libcups2, libpng16-16,
# libstdc++6, libc6); libzilt itself is in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Documents reach the filter as raster through the system's own filters.
# zilt-render draws text in the system's Terminus and Unifont bitmap fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-daemon, cups-filters, ghostscript, xfonts-terminus, xfonts-unifont")

# Two packages: the driver (everything installed without a component) and
# zilt-printer-app (the printer application and its systemd unit), which
# uses the driver's libzilt.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified app)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME printer-driver-zilt)
set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_APP_PACKAGE_NAME zilt-printer-app)
set(CPACK_DEBIAN_APP_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION net)
set(CPACK_COMPONENT_APP_DESCRIPTION "IPP Everywhere printer application for ZILT receipt and label printers
zilt-printer-app makes each ZILT receipt or label printer (USB or network)
an IPP Everywhere printer that desktops, phones and tablets print to
without a driver, with a web interface for its settings and actions. It
runs as the systemd service zilt-printer-app, keeping its printers in
/var/lib/zilt-printer-app.")
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "printer-driver-zilt (= ${PROJECT_VERSION}), ghostscript, poppler-utils")
# libzilt comes with printer-driver-zilt (a Depends above); dpkg-shlibdeps
# finds it in the build for the other libraries' versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/sdk)
set(CPACK_DEBIAN_APP_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/app/debian/postinst ${PROJECT_SOURCE_DIR}/app/debian/prerm ${PROJECT_SOURCE_DIR}/app/debian/postrm)
set(CPACK_DEBIAN_APP_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
