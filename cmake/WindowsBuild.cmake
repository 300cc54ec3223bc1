# The Windows build (cross-compiled with mingw-w64, tests run under wine): the system layer's
# Windows form, the command-line programs and every test that applies there.
if(PROJECT_TESTS)
    enable_testing()
    include(WindowsTesting)
endif()

add_subdirectory(common)
# What compiles unchanged but is not linked into a program yet (docs/windows-port.md).
include(WindowsProbe)
add_subdirectory(reelforge)
