# add_project_test(NAME SOURCES... LIBS...): a GoogleTest program registered with ctest,
# each test case its own ctest entry.
include(GoogleTest)
find_package(GTest REQUIRED)

function(add_project_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                          project_warnings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                         ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
