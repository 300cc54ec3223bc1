# project_test_case_labels(NAME LABELS SLOW LINUX_CASES), for add_project_test: the labels of
# each case of the test program NAME, given when ctest lists its cases.
function(project_test_case_labels name labels slow linux_cases)
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${include}
         "set(case_labels_list [==[${name}_TESTS]==])\n"
         "set(case_labels_base [==[${labels}]==])\n"
         "set(case_labels_slow [==[${slow}]==])\n"
         "set(case_labels_linux [==[${linux_cases}]==])\n"
         "include([==[${PROJECT_SOURCE_DIR}/cmake/LabelTestCases.cmake]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
