# The Windows build (cross-compiled with mingw-w64, tests run under wine): the system layer's
# Windows form, the command-line programs and every test that applies there. No Qt: the
# window and reelforge's picture modes are not in it yet.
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

# hxfkit.exe has no window yet: without arguments it says so (hxfkit/cli/NoWindow.cpp).
set(PROJECT_WINDOW OFF)
add_subdirectory(common)
add_subdirectory(hxfkit)
