# The Windows build while it is being brought up (docs/windows-port.md): the sources that
# compile for Windows unchanged, as one library that proves they keep doing so, and a console
# program that proves the compiler, the static link and wine work together. Nothing links the
# library yet: the system layer's Windows form is still to come.

# CLI11 and nlohmann-json are header-only and the same for every target; the toolchain keeps
# the host's /usr/include away, so their folders alone are offered.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder CLI nlohmann)
    file(MAKE_DIRECTORY ${host_headers})
    file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
endforeach()

add_library(windows_portable STATIC
    common/ani1/Ani1Reader.cpp
    common/names/WindowsNames.cpp
    common/sys/WriteFault.cpp
    hxfkit/core/src/format/EntryReader.cpp
    hxfkit/core/src/format/EntryWriter.cpp
    hxfkit/core/src/format/ImageChecksum.cpp
    hxfkit/core/src/format/ImageReader.cpp
    hxfkit/core/src/format/ImageWriter.cpp
    hxfkit/core/src/names/EntryName.cpp
    hxfkit/core/src/names/NameHashes.cpp
    hxfkit/core/src/names/TaggedHashes.cpp
    hxfkit/core/src/names/ImageText.cpp
    hxfkit/core/src/names/WindowsHazard.cpp
    hxfkit/core/src/image/CaseClashes.cpp
    hxfkit/core/src/image/ImageDiff.cpp
    hxfkit/core/src/image/EntryLookup.cpp
    hxfkit/core/src/image/ImageEdit.cpp
    hxfkit/core/src/image/NewDataCheck.cpp
    hxfkit/core/src/image/ImageScan.cpp
    hxfkit/core/src/image/ImageVerification.cpp
    hxfkit/core/src/image/PayloadChecks.cpp
    hxfkit/core/src/image/UnpackedTree.cpp
    hxfkit/core/src/payload/Payload.cpp
    hxfkit/core/src/jobs/FolderListing.cpp
    hxfkit/core/src/jobs/ErrorLine.cpp
    hxfkit/core/src/jobs/FrontEnd.cpp
    hxfkit/core/src/jobs/KeptFiles.cpp
    hxfkit/core/src/jobs/Outcome.cpp
    hxfkit/core/src/jobs/StoredNameSource.cpp
    hxfkit/core/src/jobs/TExtract.cpp
    hxfkit/core/src/jobs/TPackage.cpp
    hxfkit/core/src/jobs/TThread.cpp
    hxfkit/core/src/jobs/UnpackedNames.cpp
    hxfkit/cli/CommandLine.cpp
    hxfkit/cli/DiffVerb.cpp
    hxfkit/cli/EditVerbs.cpp
    hxfkit/cli/ExtractVerb.cpp
    hxfkit/cli/ListVerb.cpp
    hxfkit/cli/ProgressBar.cpp
    hxfkit/cli/RepackVerb.cpp
    hxfkit/cli/UnpackVerb.cpp
    hxfkit/cli/VerifyVerb.cpp
    hxfkit/cli/WindowHandOff.cpp
    hxfkit/cli/WorkerRun.cpp
    reelforge/core/Ani1Writer.cpp
    reelforge/core/AnimationFile.cpp
    reelforge/core/Convert.cpp
    reelforge/core/Dither.cpp
    reelforge/core/EInOutError.cpp
    reelforge/core/GifBlocks.cpp
    reelforge/core/InfoCommand.cpp
    reelforge/core/Interruption.cpp
    reelforge/core/Lines.cpp
    reelforge/core/Messages.cpp
    reelforge/core/NaturalOrder.cpp
    reelforge/core/SaveFile.cpp
    reelforge/core/VideoSignature.cpp
    reelforge/imaging/FitSummary.cpp)
target_include_directories(windows_portable PRIVATE
    common hxfkit/core/include hxfkit/cli reelforge/core reelforge/imaging)
target_include_directories(windows_portable SYSTEM PRIVATE ${host_headers})
target_compile_definitions(windows_portable PRIVATE
    HXFKIT_VERSION="${PROJECT_VERSION}" HXFKIT_WINDOW_FOLDER_FROM_BINDIR="")
target_link_libraries(windows_portable PRIVATE project_warnings)

add_executable(console-probe cmake/WindowsConsoleProbe.cpp)
target_link_libraries(console-probe PRIVATE project_warnings)

if(PROJECT_TESTS AND CMAKE_CROSSCOMPILING_EMULATOR)
    enable_testing()
    # One fresh wine prefix per test run, inside the build folder.
    set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
    add_test(NAME wine_prefix COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix ${wine_prefix})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
    # A pipe gets the UTF-8 bytes themselves; a console gets them through WriteConsoleW,
    # which wine's console turns back into UTF-8 on the terminal `script` gives it.
    add_test(NAME console_probe_to_pipe COMMAND console-probe)
    add_test(NAME console_probe_to_console
             COMMAND script -qec "${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:console-probe>"
                     /dev/null)
    set_tests_properties(console_probe_to_pipe console_probe_to_console PROPERTIES
        FIXTURES_REQUIRED wine
        ENVIRONMENT "WINEPREFIX=${wine_prefix};WINEDEBUG=-all"
        PASS_REGULAR_EXPRESSION "Windows console probe: 固件 动画 ✓")
endif()
