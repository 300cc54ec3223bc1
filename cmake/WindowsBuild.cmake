# The Windows build (cross-compiled with mingw-w64, tests run under wine): the system layer's
# Windows form, the command-line programs, hxfkit's window over Win32 and every test that
# applies there. No Qt: reelforge's picture modes but --extract are not in it yet.
include(GNUInstallDirs)
if(PROJECT_TESTS)
    enable_testing()
    include(WindowsTesting)
endif()

# CLI11 and nlohmann-json are header-only and the same for every target; the toolchain keeps
# the host's /usr/include away, so their folders alone are offered, as the packages that
# find_package looks for.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder CLI nlohmann)
    file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()
foreach(package IN ITEMS "CLI11;CLI11::CLI11" "nlohmann_json;nlohmann_json::nlohmann_json")
    list(GET package 0 name)
    list(GET package 1 target)
    file(WRITE ${CMAKE_BINARY_DIR}/host-packages/${name}/${name}Config.cmake
         "if(NOT TARGET ${target})\n"
         "    add_library(${target} INTERFACE IMPORTED)\n"
         "    set_target_properties(${target} PROPERTIES\n"
         "        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${host_headers}\n"
         "        INTERFACE_INCLUDE_DIRECTORIES ${host_headers})\n"
         "endif()\n")
    set(${name}_DIR ${CMAKE_BINARY_DIR}/host-packages/${name} CACHE PATH "" FORCE)
endforeach()

# No Qt window: hxfkit-window.exe is written against Win32 (hxfkit/win32/).
set(PROJECT_WINDOW OFF)
# The icon comes first: a program may embed it.
include(WindowsIcon)
add_subdirectory(common)
add_subdirectory(hxfkit)
add_subdirectory(reelforge)

# Each program says who it is and what it may do (cmake/WindowsResources.cmake).
include(WindowsResources)
windows_resources(hxfkit "hxfkit: HXF firmware images apart and together, on the command line")
# reelforge.exe is a console program that opens a window for --play.
windows_resources(reelforge "reelforge: ANI1 boot animations from pictures" WINDOW)
if(TARGET hxfkit-window)
    windows_resources(hxfkit-window "hxfkit: HXF firmware images apart and together, in a window"
                      WINDOW ICON ${HXFKIT_ICON_FILE})
endif()

# The 32-bit programs may use up to 4 GiB on 64-bit Windows (3 GiB on a 32-bit one booted
# for it), not 2: a long log in the window, a large image's records.
foreach(program hxfkit hxfkit-window reelforge)
    if(TARGET ${program})
        target_link_options(${program} PRIVATE -Wl,--large-address-aware)
    endif()
endforeach()

# The zip of both programs and a short README.txt (CR LF), build/windows/
# hxfkit-reelforge-VERSION-win32.zip, made with every build (make package-windows). It holds
# one top folder of that name, so that "Extract here" never puts the programs beside what
# lies in the folder it is unpacked in.
set(package_top hxfkit-reelforge-${PROJECT_VERSION}-win32)
set(package_folder ${CMAKE_BINARY_DIR}/package/${package_top})
configure_file(cmake/WindowsReadme.txt.in ${package_folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The licence, with the line ends Notepad and the installer's licence page read.
configure_file(LICENSE ${package_folder}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(package_zip ${CMAKE_BINARY_DIR}/hxfkit-reelforge-${PROJECT_VERSION}-win32.zip)
set(packaged_programs hxfkit hxfkit-window reelforge)
set(package_copies)
foreach(program ${packaged_programs})
    list(APPEND package_copies COMMAND ${CMAKE_STRIP} -o ${package_folder}/${program}.exe
         $<TARGET_FILE:${program}>)
endforeach()
list(TRANSFORM packaged_programs APPEND .exe OUTPUT_VARIABLE packaged_files)
list(TRANSFORM packaged_files PREPEND ${package_top}/)
add_custom_command(OUTPUT ${package_zip}
    ${package_copies}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${package_zip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip ${packaged_files}
            ${package_top}/README.txt ${package_top}/LICENSE.txt
    DEPENDS ${packaged_programs} ${package_folder}/README.txt ${package_folder}/LICENSE.txt
    COMMENT "The Windows zip ${package_zip}"
    VERBATIM)
add_custom_target(package-windows ALL DEPENDS ${package_zip})
if(PROJECT_TESTS)
    find_program(WINDOWS_OBJDUMP NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-objdump
                                       i686-w64-mingw32-objdump)
    foreach(program ${packaged_programs})
        # The programs that open windows (reelforge.exe for --play) declare what windows need.
        set(kind console)
        if(program STREQUAL "hxfkit-window" OR program STREQUAL "reelforge")
            set(kind window)
        endif()
        add_test(NAME windows_resources_${program}
                 COMMAND ${PROJECT_SOURCE_DIR}/tools/check-windows-resources
                         $<TARGET_FILE:${program}> ${PROJECT_VERSION} ${kind})
        set_tests_properties(windows_resources_${program} PROPERTIES SKIP_RETURN_CODE 77)
        add_test(NAME windows_large_address_aware_${program}
                 COMMAND sh -c "'${WINDOWS_OBJDUMP}' -p \"$1\" | grep -q 'large address aware'"
                         check $<TARGET_FILE:${program}>)
    endforeach()
endif()
if(PROJECT_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
    # The zip unpacked into a fresh folder: each program in it starts and tells its version.
    add_test(NAME windows_package
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-windows-package ${CMAKE_COMMAND}
                     ${WINE_PROGRAM} ${package_zip} ${PROJECT_VERSION}
                     ${packaged_programs})
endif()

# The installer (make package-windows too), installed, checked and uninstalled under wine.
include(WindowsInstaller)
if(PROJECT_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME windows_installer
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-windows-installer
                     ${WINE_PROGRAM} ${HXFKIT_INSTALLER} ${PROJECT_VERSION}
                     $<IF:$<TARGET_EXISTS:hxfkit-window>,with-window,without-window>)
    # It changes the prefix's registry: no other test may install at the same time.
    set_tests_properties(windows_installer PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                                                      RESOURCE_LOCK wine_registry LABELS slow)
endif()

# The Linux and the Windows hxfkit on the same generated images (tools/differential-windows);
# skipped when the Linux build is not there.
set(LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build/ci CACHE PATH
    "The Linux build whose hxfkit the differential test compares with hxfkit.exe")
if(PROJECT_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME hxfkit_differential
             COMMAND ${PROJECT_SOURCE_DIR}/tools/differential-windows
                     ${LINUX_BUILD_DIR}/hxfkit/hxfkit ${CMAKE_CROSSCOMPILING_EMULATOR}
                     $<TARGET_FILE:hxfkit>)
    set_tests_properties(hxfkit_differential PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                         LABELS slow)
endif()
