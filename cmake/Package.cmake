# The Debian package: `cpack -G DEB` in the build directory makes
# dotmold_<version>_<architecture>.deb from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dotmold)
set(CPACK_PACKAGE_VENDOR "dotmold developers")
# No person's or host's address: the .invalid domain never delivers mail. The
# README's section "Contact and home page" says where to write.
set(dotmold_maintainer "dotmold maintainers <maintainers@dotmold.invalid>")
set(CPACK_PACKAGE_CONTACT "${dotmold_maintainer}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "glyph extraction for monochrome dot-matrix displays (字模生成)")
set(CPACK_PACKAGE_DESCRIPTION
    "dotmold turns Chinese characters and ASCII glyphs into dot-matrix glyph
bytes for the firmware of small monochrome displays: 16x16 Chinese glyphs as
C source arrays (UBYTE code) or a typFNT_GB16 structure table, 8x12 and 8x16
ASCII tables, and the whole GB2312 16x16 font as a binary font image, in
horizontal or vertical scan and either bit order.

The package holds the window (dotmold) and the command line (dotmold-cli),
which writes byte for byte what the window writes, with the font data files
they read.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian's dh_strip does: no symbols, no .comment or .note section.
set(CPACK_STRIP_FILES ON)
# Standard folder modes in the package whatever the builder's umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageModes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${dotmold_maintainer}")
# A native package: the project packages itself, so the version has no Debian
# revision, and packaging/changelog names each version.
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window's standard font and its substitutes for 宋体 and 隶书, and Qt's
# own texts (menus, file dialogs) in Chinese.
if(TARGET dotmold)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-arphic-ukai, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, fonts-wqy-zenhei")
endif()
# Only `dotmold-cli fonts`, which rebuilds the font data files, renders from these.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xfonts-wqy, xfonts-base")

include(CPack)
