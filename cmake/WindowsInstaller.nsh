; What hxfkit's installer adds to CPack's NSIS script (cmake/WindowsInstaller.cmake inserts
; these macros): the .hxf association, the Start-menu entry of the window and PATH for all
; users by default. Every key goes under SHCTX, which is HKLM for an installation for all
; users and HKCU for one user's, as the script's SetShellVarContext chose. .ani is Windows'
; own cursor type: nothing here touches it.

!include FileFunc.nsh
!include LogicLib.nsh

!define HXF_CLASSES "Software\Classes"

; "1" when this installation put its folder on PATH, as its uninstall key says.
Var HXF_ADDED_TO_PATH
!define HXF_PROGID "hxfkit.image"

; The ProgID runs the window on a double-click and gives .hxf files their icon; "Open with"
; lists it through OpenWithProgids. .hxf's default is taken only when no program has it.
!macro HxfAssociationWrite
  WriteRegStr SHCTX "${HXF_CLASSES}\${HXF_PROGID}" "" "HXF firmware image"
  WriteRegStr SHCTX "${HXF_CLASSES}\${HXF_PROGID}\DefaultIcon" "" "$INSTDIR\hxfkit.ico"
  WriteRegStr SHCTX "${HXF_CLASSES}\${HXF_PROGID}\shell\open\command" "" \
    '"$INSTDIR\hxfkit-window.exe" "%1"'
  WriteRegStr SHCTX "${HXF_CLASSES}\.hxf\OpenWithProgids" "${HXF_PROGID}" ""
  ReadRegStr $0 SHCTX "${HXF_CLASSES}\.hxf" ""
  ${If} $0 == ""
    WriteRegStr SHCTX "${HXF_CLASSES}\.hxf" "" "${HXF_PROGID}"
  ${EndIf}
  !insertmacro HxfAssociationsChanged
!macroend

; Takes back what HxfAssociationWrite added and no more: .hxf stays when another program
; has put something in it.
!macro HxfAssociationRemove
  DeleteRegKey SHCTX "${HXF_CLASSES}\${HXF_PROGID}"
  DeleteRegValue SHCTX "${HXF_CLASSES}\.hxf\OpenWithProgids" "${HXF_PROGID}"
  ReadRegStr $0 SHCTX "${HXF_CLASSES}\.hxf" ""
  ${If} $0 == "${HXF_PROGID}"
    DeleteRegValue SHCTX "${HXF_CLASSES}\.hxf" ""
  ${EndIf}
  !insertmacro HxfDeleteKeyIfEmpty "${HXF_CLASSES}\.hxf\OpenWithProgids"
  !insertmacro HxfDeleteKeyIfEmpty "${HXF_CLASSES}\.hxf"
  !insertmacro HxfAssociationsChanged
!macroend

; DeleteRegKey /ifempty looks at subkeys only; a key that still holds a value stays too.
; (EnumRegValue names the default value "", so it is read on its own.)
!macro HxfDeleteKeyIfEmpty KEY
  EnumRegKey $0 SHCTX "${KEY}" 0
  EnumRegValue $1 SHCTX "${KEY}" 0
  ReadRegStr $2 SHCTX "${KEY}" ""
  ${If} "$0$1$2" == ""
    DeleteRegKey SHCTX "${KEY}"
  ${EndIf}
!macroend

; Explorer reads the associations again (SHCNE_ASSOCCHANGED), so the icon shows at once.
!macro HxfAssociationsChanged
  System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
!macroend

; The Start-menu entry of the window, in the folder the Start-menu page chose, and the
; desktop's when the options page's box for it was ticked.
!macro HxfShortcutWrite
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\hxfkit.lnk" "$INSTDIR\hxfkit-window.exe" "" \
    "$INSTDIR\hxfkit.ico"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\README.lnk" "$INSTDIR\README.txt"
  ; A console in the user's Documents with both programs on PATH (also when the options page
  ; left PATH alone), which first says where to begin.
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\hxfkit and reelforge command line.lnk" \
    "$SYSDIR\cmd.exe" \
    '/k "cd /d "%USERPROFILE%\Documents" & set "PATH=$INSTDIR;%PATH%" & echo hxfkit --help and reelforge --help say what each program does."' \
    "$INSTDIR\hxfkit.ico"
  ${If} $INSTALL_DESKTOP == "1"
    CreateShortCut "$DESKTOP\hxfkit.lnk" "$INSTDIR\hxfkit-window.exe" "" "$INSTDIR\hxfkit.ico"
  ${EndIf}
!macroend

!macro HxfShortcutRemove
  Delete "$SMPROGRAMS\$MUI_TEMP\hxfkit.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\README.lnk"
  Delete "$SMPROGRAMS\$MUI_TEMP\hxfkit and reelforge command line.lnk"
  ${If} $INSTALL_DESKTOP == "1"
    Delete "$DESKTOP\hxfkit.lnk"
  ${EndIf}
!macroend

; The options page's choice of PATH, whose default (and a silent installation's choice) is
; to add the folder: for all users when the installation is for all users, else for the
; current user. Runs in .onInit right after the page's file is unpacked.
!macro HxfPathByDefault
  !insertmacro INSTALLOPTIONS_WRITE "NSIS.InstallOptions.ini" "Field 1" "Text" \
    "The installation folder goes on PATH, so that hxfkit.exe and reelforge.exe run in any console."
  !insertmacro INSTALLOPTIONS_WRITE "NSIS.InstallOptions.ini" "Field 2" "State" "0"
  ${If} $SV_ALLUSERS == "AllUsers"
    !insertmacro INSTALLOPTIONS_WRITE "NSIS.InstallOptions.ini" "Field 3" "State" "1"
  ${Else}
    !insertmacro INSTALLOPTIONS_WRITE "NSIS.InstallOptions.ini" "Field 4" "State" "1"
  ${EndIf}
!macroend

; The PATH that AddToPath changes (the system's for all users, else the user's), into VAR.
; The system's PATH is always there: an error reading it means that it is longer than NSIS
; strings hold, and then the installer leaves PATH alone (TOO_LONG warns) rather than cut it.
!macro HxfReadPathToChange VAR TOO_LONG
  ${If} $ADD_TO_PATH_ALL_USERS == "1"
    ClearErrors
    ReadRegStr ${VAR} ${NT_all_env} "PATH"
    ${If} ${Errors}
      Goto ${TOO_LONG}
    ${EndIf}
  ${Else}
    ReadRegStr ${VAR} ${NT_current_env} "PATH"
  ${EndIf}
!macroend

; Programs of the installer's names in the chosen folder that no installation of ours put
; there (an earlier one was uninstalled before this one began, its files with it) are the
; user's: asked before they are replaced; a silent installation refuses, with exit code 2.
!macro HxfRefuseForeignFiles
  ${If} ${FileExists} "$INSTDIR\hxfkit.exe"
  ${OrIf} ${FileExists} "$INSTDIR\reelforge.exe"
  ${OrIf} ${FileExists} "$INSTDIR\hxfkit-window.exe"
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
      "$INSTDIR already holds programs named hxfkit.exe, reelforge.exe or hxfkit-window.exe that this installer did not put there.$\n$\nReplace them?" \
      /SD IDNO IDYES hxf_replace_foreign
    SetErrorLevel 2
    Quit
    hxf_replace_foreign:
  ${EndIf}
!macroend

; Adds NAME to $R1 when FOLDER's NAME runs now: Windows lets no one write to the file of a
; running program.
!macro HxfNoteRunning FOLDER NAME
  ${If} ${FileExists} "${FOLDER}\${NAME}"
    ClearErrors
    FileOpen $R0 "${FOLDER}\${NAME}" a
    ${If} ${Errors}
      StrCpy $R1 "$R1 ${NAME}"
    ${Else}
      FileClose $R0
    ${EndIf}
  ${EndIf}
!macroend

; Before anything in FOLDER is removed or replaced: the programs must be closed, which the
; user does (they are never ended here). Silently, with one running, nothing is touched and
; the exit code is 2. LABEL names the check's loop, one in each function that uses it.
!macro HxfWaitForClosedProgramsIn FOLDER LABEL
  ${LABEL}:
  StrCpy $R1 ""
  !insertmacro HxfNoteRunning "${FOLDER}" "hxfkit-window.exe"
  !insertmacro HxfNoteRunning "${FOLDER}" "hxfkit.exe"
  !insertmacro HxfNoteRunning "${FOLDER}" "reelforge.exe"
  ${If} $R1 != ""
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "These programs are still running:$R1.$\n$\nClose them, then choose Retry." \
      /SD IDCANCEL IDRETRY ${LABEL}
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

; The uninstaller's own check, of its installation.
!macro HxfWaitForClosedPrograms
  !insertmacro HxfWaitForClosedProgramsIn "$INSTDIR" hxf_check_closed
!macroend

; After the files: what is still in the installation folder is named, and the exit code is 1
; (the uninstaller itself stays when it runs in place, as an upgrade starts it: not named).
!macro HxfReportLeftOver
  StrCpy $R1 ""
  FindFirst $R0 $R2 "$INSTDIR\*.*"
  ${DoWhile} $R2 != ""
    ${If} $R2 != "."
    ${AndIf} $R2 != ".."
    ${AndIf} $R2 != "Uninstall.exe"
      StrCpy $R1 "$R1 $R2"
    ${EndIf}
    FindNext $R0 $R2
  ${Loop}
  FindClose $R0
  ${If} $R1 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "These could not be removed from $INSTDIR:$R1.$\n$\nRemove them by hand." /SD IDOK
    SetErrorLevel 1
  ${EndIf}
!macroend

; The size of the installation, in KiB, for the list of programs: in the uninstall entry,
; whose key is CPACK_PACKAGE_INSTALL_REGISTRY_KEY (cmake/WindowsInstaller.cmake).
!macro HxfUninstallEntrySize
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\hxfkit" \
    "EstimatedSize" "$0"
!macroend
