# The NSIS installer of the Windows build, made by CPack with makensis:
# build/windows/hxfkit-reelforge-VERSION-win32-setup.exe. It installs hxfkit.exe,
# reelforge.exe, hxfkit-window.exe (once the build has it) and the icon into the 32-bit
# Program Files, puts that folder on PATH, adds a Start-menu entry for the window and the .hxf
# association, and its uninstaller takes all of that back (cmake/WindowsInstaller.nsh).
# Without makensis the build makes the zip alone and the installer's test is skipped.
find_program(MAKENSIS makensis)
set(HXFKIT_INSTALLER
    ${CMAKE_BINARY_DIR}/hxfkit-reelforge-${PROJECT_VERSION}-win32-setup.exe)
if(NOT MAKENSIS)
    message(STATUS "No makensis: the Windows installer is not built "
                   "(tools/install-deps windows installs nsis)")
    return()
endif()

# The installer's files, staged as the zip's are: the programs stripped, and the icon.
set(installer_files ${CMAKE_BINARY_DIR}/installer-files)
set(installer_programs hxfkit reelforge)
if(TARGET hxfkit-window)
    list(APPEND installer_programs hxfkit-window)
endif()
set(installer_copies)
foreach(program ${installer_programs})
    list(APPEND installer_copies COMMAND ${CMAKE_STRIP} -o ${installer_files}/${program}.exe
         $<TARGET_FILE:${program}>)
endforeach()

# CPack's own NSIS script with a few changes, derived at configure time so that it follows
# the CMake that builds it. Each piece must be found exactly as often as expected.
function(replace_in_template variable old new count)
    string(REPLACE "${old}" "" without "${${variable}}")
    string(LENGTH "${${variable}}" length_with)
    string(LENGTH "${without}" length_without)
    string(LENGTH "${old}" length_old)
    math(EXPR found "(${length_with} - ${length_without}) / ${length_old}")
    if(NOT found EQUAL count)
        message(FATAL_ERROR "CMake's NSIS template (${nsis_template}) holds '${old}' ${found} "
                            "times, not ${count}: cmake/WindowsInstaller.cmake must follow it")
    endif()
    string(REPLACE "${old}" "${new}" replaced "${${variable}}")
    set(${variable} "${replaced}" PARENT_SCOPE)
endfunction()

set(nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
if(NOT EXISTS ${nsis_template})
    message(FATAL_ERROR "CMake's NSIS template ${nsis_template} is not there")
endif()
file(READ ${nsis_template} template)
# Our macros, beside CPack's includes.
replace_in_template(template "  !include Sections.nsh\n"
    "  !include Sections.nsh\n  !include \"${PROJECT_SOURCE_DIR}/cmake/WindowsInstaller.nsh\"\n" 1)
# The programs are in the installation folder itself, not in a bin folder below it.
replace_in_template(template "Push $INSTDIR\\bin\n" "Push $INSTDIR\n" 2)
# A silent installation adds the folder to PATH as the options page does by default.
replace_in_template(template "    !insertmacro MUI_INSTALLOPTIONS_EXTRACT \"NSIS.InstallOptions.ini\"\n"
    "    !insertmacro MUI_INSTALLOPTIONS_EXTRACT \"NSIS.InstallOptions.ini\"\n    !insertmacro HxfPathByDefault\n" 1)
# The folder is looked for in the PATH that is to be changed, not in the installer's own
# environment: an upgrade, which uninstalls the old version (taking its PATH entry) while the
# installer's environment still has it, would otherwise leave the folder off PATH.
replace_in_template(template "  CheckPathLength_Done:\n"
    "  CheckPathLength_Done:\n  !insertmacro HxfReadPathToChange $1 CheckPathLength_ShowPathWarning\n" 1)
# The uninstaller takes the folder off PATH only when the installation put it there (a
# folder that was on PATH before stays): the installer says so in its uninstall key, where
# CMake's script keeps the options it was given.
set(uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@")
replace_in_template(template "      DoSend:\n"
    "      WriteRegStr SHCTX \"${uninstall_key}\" \"HxfAddedToPath\" \"1\"\n      DoSend:\n" 1)
replace_in_template(template "Section \"Uninstall\"\n"
    "Section \"Uninstall\"\n  ReadRegStr $HXF_ADDED_TO_PATH SHCTX \"${uninstall_key}\" \"HxfAddedToPath\"\n" 1)
replace_in_template(template "  StrCmp $DO_NOT_ADD_TO_PATH_ \"1\" doNotRemoveFromPath 0\n"
    "  StrCmp $HXF_ADDED_TO_PATH \"1\" 0 doNotRemoveFromPath\n" 1)
# An upgrade removes the earlier installation wherever it was, its uninstaller too: started
# with _?=, the uninstaller cannot remove itself nor its folder (only an empty one goes).
# First the earlier installation's programs must be closed, which the user is asked to do
# (the earlier uninstaller runs silently and would only refuse); an uninstaller that still
# fails (exit code not 0) stops the upgrade with the old installation whole.
replace_in_template(template
    "  ExecWait '\"$0\" /S _?=$3' ;Do not copy the uninstaller to a temp file\n\n  IfErrors uninst_failed inst\n"
    "  !insertmacro HxfWaitForClosedProgramsIn \"$3\" hxf_upgrade_check_closed\n  ExecWait '\"$0\" /S _?=$3' $4 ;Do not copy the uninstaller to a temp file\n\n  IfErrors uninst_failed\n  StrCmp $4 0 0 uninst_failed\n  Delete \"$0\"\n  RMDir \"$3\"\n  Goto inst\n" 1)
# The uninstaller says what it could not remove (a file in use, one of the user's).
replace_in_template(template "  ;Remove the installation directory if it is empty.\n  RMDir \"$INSTDIR\"\n"
    "  ;Remove the installation directory if it is empty.\n  RMDir \"$INSTDIR\"\n  !insertmacro HxfReportLeftOver\n" 1)
# A silent upgrade never waits for a click when the earlier uninstaller fails (a program of
# it still runs).
replace_in_template(template "  MessageBox MB_OK|MB_ICONSTOP \"Uninstall failed.\"\n"
    "  MessageBox MB_OK|MB_ICONSTOP \"Uninstall failed.\" /SD IDOK\n" 1)
# ... and never waits for a click on the warning about a PATH too long to change.
replace_in_template(template "unable to modify PATH!\"\n"
    "unable to modify PATH!\" /SD IDOK\n" 1)
# The uninstaller leaves no empty vendor key behind.
set(vendor_key "Software\\@CPACK_PACKAGE_VENDOR@\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@")
replace_in_template(template "  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"\n"
    "  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"\n  DeleteRegKey /ifempty SHCTX \"Software\\@CPACK_PACKAGE_VENDOR@\"\n" 1)
set(installer_templates ${CMAKE_BINARY_DIR}/installer-template)
file(WRITE ${installer_templates}/NSIS.template.in "${template}")

set(CPACK_GENERATOR NSIS)
set(CPACK_NSIS_EXECUTABLE ${MAKENSIS})
set(CPACK_MODULE_PATH ${installer_templates})
set(CPACK_PACKAGE_NAME hxfkit)
set(CPACK_PACKAGE_VENDOR hxfkit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HXF firmware image tool and ANI1 boot animation builder")
set(CPACK_PACKAGE_FILE_NAME hxfkit-reelforge-${PROJECT_VERSION}-win32-setup)
# One key and one folder for every version, so that a new version replaces the old one.
set(CPACK_PACKAGE_INSTALL_DIRECTORY hxfkit)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY hxfkit)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_DISPLAY_NAME "hxfkit and reelforge ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "hxfkit and reelforge")
# 32-bit programs, a 32-bit installer (makensis' default stub): the 32-bit Program Files.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
# Not the staged files through `cmake --install`, which would build the project again
# from inside its own build, but the staged folder as it is.
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "${installer_files};.")
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_MUI_ICON ${HXFKIT_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${HXFKIT_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME hxfkit.ico)
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro HxfRefuseForeignFiles")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "!insertmacro HxfAssociationWrite\n!insertmacro HxfUninstallEntrySize")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "!insertmacro HxfWaitForClosedPrograms\n!insertmacro HxfAssociationRemove")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "!insertmacro HxfShortcutWrite")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "!insertmacro HxfShortcutRemove")
set(CPACK_NSIS_COMPRESSOR lzma)
# The licence page shows the zip's LICENSE.txt; the README and the licence are installed.
set(CPACK_RESOURCE_FILE_LICENSE ${package_folder}/LICENSE.txt)
include(CPack)  # also `cmake --build --preset windows --target package`

add_custom_command(OUTPUT ${HXFKIT_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${installer_files}
    ${installer_copies}
    COMMAND ${CMAKE_COMMAND} -E copy ${HXFKIT_ICON_FILE} ${installer_files}/hxfkit.ico
    COMMAND ${CMAKE_COMMAND} -E copy ${package_folder}/README.txt ${package_folder}/LICENSE.txt
            ${installer_files}
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CPACK_OUTPUT_CONFIG_FILE} -B ${CMAKE_BINARY_DIR}
    DEPENDS ${installer_programs} hxfkit_icon ${HXFKIT_ICON_FILE} ${CPACK_OUTPUT_CONFIG_FILE}
            ${package_folder}/README.txt ${package_folder}/LICENSE.txt
            ${installer_templates}/NSIS.template.in ${PROJECT_SOURCE_DIR}/cmake/WindowsInstaller.nsh
    COMMENT "The Windows installer ${HXFKIT_INSTALLER}"
    VERBATIM)
add_custom_target(package-windows-installer ALL DEPENDS ${HXFKIT_INSTALLER})
add_dependencies(package-windows package-windows-installer)
