# One Debian package with both programs. Its dependencies are the libraries the binaries
# link (dpkg-shlibdeps), a CJK font for the window's Chinese texts, and Qt's extra image
# format plugins (WebP, TIFF, ...) for reelforge --fit, which dpkg-shlibdeps cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hxfkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "hxfkit developers <hxfkit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HXF firmware image tool and ANI1 boot animation builder")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "hxfkit takes HXF firmware images of portable media players apart and builds them
 again, in a window or on the command line; reelforge turns 320 x 240 BMP files into
 an ANI1 boot animation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_STRIP_FILES ON)
include(CPack)
