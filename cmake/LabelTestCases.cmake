# Included by ctest after a test program's cases are listed (project_test_case_labels writes
# the include that sets these first): gives each case the program's labels, `linux` to a
# case of a *LinuxTest.cpp source and `slow` to a case the program names as slow. (list(FIND),
# not IN_LIST: ctest reads this under the old policies.)
#   case_labels_list    the variable that holds the program's cases
#   case_labels_base    the labels of every case of the program
#   case_labels_slow    the slow cases, Suite.Name
#   case_labels_linux   the file LinuxOnlyTestCases.cmake wrote, or empty
set(linux_only_cases "")
if(case_labels_linux)
    include("${case_labels_linux}" OPTIONAL)
endif()
set(slow_found "")
foreach(case IN LISTS ${case_labels_list})
    # A parameterised case is listed with its parameter: "Suite.Name  # GetParam() = 1".
    string(REGEX REPLACE "  # .*$" "" name "${case}")
    set(labels ${case_labels_base})
    list(FIND linux_only_cases "${name}" at)
    if(at GREATER -1)
        list(APPEND labels linux)
    endif()
    list(FIND case_labels_slow "${name}" at)
    if(at GREATER -1)
        list(APPEND labels slow)
        list(APPEND slow_found "${name}")
    endif()
    list(REMOVE_DUPLICATES labels)
    # Here, not in gtest_discover_tests' properties, which would take a list apart.
    if(labels)
        set_tests_properties("${case}" PROPERTIES LABELS "${labels}")
    endif()
endforeach()
# A slow case renamed or gone would lose its label without a word (a program not built yet
# lists no cases).
if(${case_labels_list})
    foreach(name IN LISTS case_labels_slow)
        list(FIND slow_found "${name}" at)
        if(at EQUAL -1)
            message(WARNING "${case_labels_list}: no case ${name} to label slow")
        endif()
    endforeach()
endif()
