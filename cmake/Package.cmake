# One Debian package with both programs. Its dependencies are the libraries the binaries
# link (dpkg-shlibdeps), a CJK font for the window's Chinese texts, and Qt's extra image
# format plugins (WebP, TIFF, ...) for reelforge --fit, which dpkg-shlibdeps cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hxfkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Who answers for the package: a distributor sets their own.
set(HXFKIT_MAINTAINER "hxfkit and reelforge authors <maintainers@hxfkit.invalid>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT "${HXFKIT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HXF firmware image tool and ANI1 boot animation builder")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "hxfkit takes HXF firmware images of portable media players apart and
 builds them again, in a window or on the command line; reelforge turns
 320 x 240 BMP files into an ANI1 boot animation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_STRIP_FILES ON)

# The licence in Debian's machine-readable form, and the changelog of this native package,
# compressed as Debian ships it (-n: no name or time inside, so every build is the same).
set(debian_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/hxfkit)
set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
    OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            ${CMAKE_BINARY_DIR}/changelog
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    COMMENT "The Debian changelog"
    VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog_gz}
        DESTINATION ${debian_doc})
include(CPack)
