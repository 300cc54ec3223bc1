# add_project_test(NAME SOURCES... LIBS... [ENVIRONMENT...] [LABELS...] [SLOW CASE...]): a
# GoogleTest program registered with ctest, each test case its own ctest entry. Every case
# gets LABELS, a case of a *LinuxTest.cpp source `linux` (no other build runs it), and each
# case SLOW names (Suite.Name) `slow`.
include(GoogleTest)
include(TestLabels)
find_package(GTest REQUIRED)

function(add_project_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;LABELS;SLOW" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                          project_warnings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300
                         ENVIRONMENT "${ARG_ENVIRONMENT}")
    # Which cases are Linux's alone, from the program's own listing of their files.
    set(linux_cases ${CMAKE_CURRENT_BINARY_DIR}/${name}_linux_cases.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D program=$<TARGET_FILE:${name}> -D out=${linux_cases}
                -P ${PROJECT_SOURCE_DIR}/cmake/LinuxOnlyTestCases.cmake
        VERBATIM)
    project_test_case_labels(${name} "${ARG_LABELS}" "${ARG_SLOW}" ${linux_cases})
endfunction()
