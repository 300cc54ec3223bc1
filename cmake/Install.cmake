# Where `cmake --install` puts things (Debian's layout through GNUInstallDirs), the manual
# pages made from the programs' own --help, and the Debian package (`make package`).
include(GNUInstallDirs)
find_program(HELP2MAN help2man REQUIRED)

# add_man_page(TARGET INCLUDE): TARGET's manual page, from its --help and the sections in
# INCLUDE (relative to the source folder, or a file the build makes), built with TARGET and
# installed with it.
function(add_man_page target include)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1.gz)
    cmake_path(ABSOLUTE_PATH include BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${PROJECT_SOURCE_DIR}/tools/make-man $<TARGET_FILE:${target}> ${PROJECT_VERSION}
                ${include} ${page}
        DEPENDS ${target} ${include} ${PROJECT_SOURCE_DIR}/tools/make-man
        COMMENT "Manual page of ${target}"
        VERBATIM)
    add_custom_target(${target}_man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# install_bash_completion(FILE COMMAND)
function(install_bash_completion file command)
    install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME ${command})
endfunction()
