# add_fuzz_target(NAME SOURCES... LIBS... CORPUS dir...)
# With PROJECT_FUZZ (clang), NAME is a libFuzzer program. Otherwise it is a replay program
# built from the same LLVMFuzzerTestOneInput that ctest runs over the checked-in corpus.
set(PROJECT_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/FuzzReplayMain.cpp)

function(add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} project_warnings)
    if(PROJECT_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${PROJECT_FUZZ_REPLAY_MAIN})
        add_test(NAME ${name}.replay COMMAND ${name} ${ARG_CORPUS})
        set_tests_properties(${name}.replay PROPERTIES TIMEOUT 600)
    endif()
endfunction()
