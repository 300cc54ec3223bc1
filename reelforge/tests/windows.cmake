# reelforge's tests in the Windows build, run under wine: the shared tests but those about
# Qt, libpng, links, FIFOs, permissions and signals (the *LinuxTest.cpp files and the Qt
# modes' tests), --extract with its frames read back by the system's PNG decoder, the
# system's BMP decoder, the modes this build leaves out, and both builds side by side on BMP
# Suite. Included from reelforge/, so paths name this folder.
set(tests ${CMAKE_CURRENT_LIST_DIR})
add_library(reelforge_test_fixtures STATIC
    ${tests}/support/BmpFixture.cpp
    ${tests}/support/windows/ChildProcess.cpp
    ${tests}/support/windows/PngPixels.cpp)
target_include_directories(reelforge_test_fixtures PUBLIC ${tests}/support)
# PNGs are read back by the system's codecs.
target_link_libraries(reelforge_test_fixtures PUBLIC common_test_support
                                              PRIVATE common GTest::gtest windowscodecs ole32
                                                      project_warnings)

add_project_test(reelforge_core_tests
    SOURCES
        ${tests}/InfoCommandTest.cpp
        ${tests}/NaturalOrderTest.cpp
        ${tests}/SaveFileTest.cpp
        ${tests}/SignatureTest.cpp
    LIBS reelforge_core reelforge_test_fixtures)
# nlohmann-json, header-only, from the host as for the core.
target_include_directories(reelforge_core_tests SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host-headers)

add_project_test(reelforge_cli_tests
    SOURCES ${tests}/ConvertTest.cpp ${tests}/OptionsTest.cpp
    LIBS reelforge_program reelforge_test_fixtures)

# --extract, its frames read back by the system's PNG decoder.
add_project_test(reelforge_imaging_tests
    SOURCES ${tests}/ExtractCommandTest.cpp
    LIBS reelforge_imaging reelforge_test_fixtures)

# reelforge.exe run as a child, as a Windows parent runs it.
add_project_test(reelforge_program_tests
    SOURCES ${tests}/ModesProgramTest.cpp ${tests}/ProgramTest.cpp
    LIBS reelforge_core reelforge_test_fixtures)
target_compile_definitions(reelforge_program_tests PRIVATE
    REELFORGE_BINARY="$<TARGET_FILE:reelforge>" REELFORGE_VERSION="${PROJECT_VERSION}")
add_dependencies(reelforge_program_tests reelforge)

add_project_test(reelforge_wic_tests
    SOURCES ${tests}/BmpDecoderWindowsTest.cpp
    LIBS common reelforge_test_fixtures)

add_project_test(reelforge_windows_program_tests
    SOURCES ${tests}/BmpLoaderWindowsTest.cpp ${tests}/PictureModesWindowsTest.cpp
    LIBS reelforge_program reelforge_test_fixtures)

# The Linux program's verdicts are the reference: it comes from the Linux build of the same
# sources.
set(LINUX_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/ci"
    CACHE PATH "The Linux build whose reelforge the Windows one is compared with")
set(REELFORGE_BMPSUITE_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata/bmpsuite"
    CACHE PATH "BMP Suite images, used in place by the loader's tests")
add_test(NAME reelforge_bmp_suite_windows
         COMMAND ${tests}/bmp-suite-windows.sh
                 ${LINUX_BUILD_DIR}/reelforge/reelforge $<TARGET_FILE:reelforge>
                 ${tests}/bmp-suite-windows.tsv)
set_tests_properties(reelforge_bmp_suite_windows PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT "BMPSUITE=${REELFORGE_BMPSUITE_DIR};WINE=${WINE_PROGRAM}")
