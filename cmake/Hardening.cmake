# Debian's hardening flags (dpkg-buildflags: stack protector, fortified functions, format
# checks, read-only relocations) for the optimised Linux builds. Its optimisation level, its
# debugging flag and its build-path mapping are left out: each build type keeps its own.
# The sanitizer and fuzzing builds keep theirs alone.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$"
   AND NOT PROJECT_SANITIZE AND NOT PROJECT_FUZZ)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # +all: relocations bound at start too (-z now).
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${DPKG_BUILDFLAGS} --get ${kind}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=")
        set(hardening_${kind} ${flags})
    endforeach()
    add_compile_options(${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
    add_link_options(${hardening_LDFLAGS})
endif()
