# add_project_test for the Windows build: GoogleTest built from Debian's sources with the
# cross compiler, each test case its own ctest entry, listed when ctest starts (listing at
# build time would need wine and a prefix to build). ctest runs them through wine in the
# prefix the test preset names, which tools/run-windows-tests makes fresh. Every case gets
# LABELS and each case SLOW names (Suite.Name) `slow`.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
include(TestLabels)
# It names its libraries GTest::gtest, GTest::gtest_main and GTest::gmock, as find_package
# does in the Linux build.

# Every test of this build, add_project_test's and the scripts', runs under wine.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY LABELS windows)

function(add_project_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;LABELS;SLOW" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                          project_warnings)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300 ENVIRONMENT "${ARG_ENVIRONMENT}")
    project_test_case_labels(${name} "${ARG_LABELS}" "${ARG_SLOW}" "")
endfunction()
