# The Debian package of the Linux program: cpack -G DEB in a Release build (the bench preset's)
# makes pikora_<version>_<arch>.deb of what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pikora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Flies on your desktop: a screen saver for X11")
set(CPACK_PACKAGE_DESCRIPTION
    "Takes a picture of the desktop and shows it full screen; flies come, land on it and fly\noff when the mouse comes near, and a message scrolls across the middle. Runs on its own or\nas a module of a screen saver daemon.")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ソラマメ舎 <pikora@example.com>")
# The letters are drawn from the IPA gothic fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libx11-6, libxext6, libxrandr2, libfreetype6, fonts-ipafont-gothic")
include(CPack)
