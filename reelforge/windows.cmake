# reelforge.exe, included by CMakeLists.txt under WIN32. Windows has no Qt or libpng here:
# BMPs are decoded by the system's codecs (common/sys/windows/BmpDecoder.cpp), an existing
# output is checked for a picture by them too, --extract's PNGs are encoded by them
# (common/sys/windows/PngEncoder.cpp), and the modes that draw pictures or open a window say
# they are not in this build.
add_library(reelforge_core STATIC
    ${reelforge_core_portable}
    core/windows/BmpLoader.cpp
    core/windows/FramePng.cpp
    core/windows/PictureFormat.cpp
    core/windows/QtMessages.cpp)
target_include_directories(reelforge_core PUBLIC core)
target_link_libraries(reelforge_core PUBLIC common PRIVATE project_warnings)
# nlohmann-json, header-only, offered from the host by the top level (cmake/WindowsBuild.cmake).
target_include_directories(reelforge_core SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host-headers)

# --extract, the one picture mode without Qt: which files of a folder are pictures is asked
# of the system's codecs.
add_library(reelforge_imaging STATIC
    imaging/ExtractCommand.cpp
    imaging/FolderPictures.cpp
    imaging/windows/PictureContent.cpp)
target_include_directories(reelforge_imaging PUBLIC imaging)
target_link_libraries(reelforge_imaging PUBLIC reelforge_core PRIVATE project_warnings)

add_library(reelforge_program STATIC
    cli/Modes.cpp
    cli/Options.cpp
    cli/Program.cpp
    cli/windows/PictureModes.cpp)
target_include_directories(reelforge_program PUBLIC cli)
set_property(SOURCE cli/Options.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS REELFORGE_VERSION="${PROJECT_VERSION}")
target_link_libraries(reelforge_program PUBLIC reelforge_core
                                        PRIVATE reelforge_imaging project_warnings)

add_executable(reelforge main.cpp)
target_link_libraries(reelforge PRIVATE reelforge_program project_warnings)

if(PROJECT_TESTS)
    include(${CMAKE_CURRENT_SOURCE_DIR}/tests/windows.cmake)
endif()
