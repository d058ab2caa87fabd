; The Trelwick 2 installer, built on Linux with makensis (see tools/installer/CMakeLists.txt
; for the defines it is given). A 64-bit installer: the program is 64-bit, and so its
; folder and registry entries are the 64-bit ones.
;
; Silent use:
;   Trelwick2-<version>-setup.exe /S [/TRAINING] [/D=C:\path\to\folder]
;   Uninstall.exe /S [/PURGE]
; /TRAINING adds the training libraries (off by default), /PURGE also removes the signed-in
; user's settings, log and maintenance history and the custom paper files made in the
; program folder since it was installed (kept by default). /D= must come last and without
; quotes, as for every installer of this kind. What the installer finds and does is also
; written to Setup.log in the program folder, which is where a silent installation tells it.
;
; Exit codes, of the setup program and of the uninstaller (the numbers Windows Installer
; uses for the same outcomes, so that deployment tools read both installers alike):
;   0     done;
;   3010  done, but a file was in use (a running Trelwick2c.exe, a loaded library): it is
;         replaced or removed when Windows restarts, as Windows Installer does it;
;   1603  a file in use could not even be left to the restart (Setup.log says which);
;   1638  not installed: the Windows Installer package of Trelwick 2 is installed (the two
;         never share a folder; remove the package first);
;   1, 2  cancelled by the user, or stopped (as every installer of this kind).
;
; Each installation notes in its uninstall key exactly which files it placed that the
; user may also own (the training libraries, QLAPI.ini, Sample.bmp), each with its size
; and time; the uninstaller removes such a file only when it is still the one placed.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef PROGRAM_DIR
  !error "PROGRAM_DIR is not defined"
!endif
!ifndef OUT_FILE
  !error "OUT_FILE is not defined"
!endif

; From tools/installer/Product.cmake: what the Windows Installer package must agree on.
!ifndef UNINSTALL_KEY
  !error "UNINSTALL_KEY is not defined"
!endif
!ifndef MSI_UPGRADE_CODE
  !error "MSI_UPGRADE_CODE is not defined"
!endif

!define PRODUCT "Trelwick 2"
!define PUBLISHER "ZELKA"
!define FOLDER_NAME "ZELKA Trelwick 2"
!define EXIT_FAILED 1603
!define EXIT_OTHER_INSTALLATION 1638
!define EXIT_RESTART 3010
!define SETTINGS_KEY "SoftWare\ZELKA Trelwick 2"
; Custom paper files that were in the program folder before it was installed (value names).
!define BEFORE_KEY "${UNINSTALL_KEY}\CustomFilesBefore"
; The printer drivers' folder of this edition's machine type (64-bit, version 3 drivers).
!define DRIVER_DIR "$SYSDIR\spool\drivers\x64\3"

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
UninstallCaption "${PRODUCT} ${VERSION} Uninstall"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\${FOLDER_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
BrandingText "${PRODUCT} ${VERSION}"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif
ShowUninstDetails show

; With a code-signing certificate (cmake/Signing.cmake) the uninstaller is signed as
; makensis writes it; the setup program itself is signed afterwards.
!ifdef SIGN_SCRIPT
  !uninstfinalize '"${CMAKE}" "-DFILE=%1" "-DCERT=${SIGN_CERT}" "-DKEY=${SIGN_KEY}" "-DPASSWORD_FILE=${SIGN_PASSWORD_FILE}" "-DTIMESTAMP_URL=${SIGN_TIMESTAMP_URL}" -P "${SIGN_SCRIPT}"' = 0
!endif

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

ComponentText "Choose what to install. The training libraries are only for practice with the virtual printer; leave them off on a workstation with a real printer."
DirText "Trelwick 2 will be installed in this folder."

Page components
Page directory
Page instfiles

Var LogFile         ; Setup.log while the installation runs
Var SameFolder      ; 1: the previous installation is in this folder
Var OwnQLAPI        ; 1: the file in the folder is the one a previous installation placed
Var OwnQLAPIini
Var OwnQSSET32
Var OwnSample
Var Usable          ; 1: a library this edition can use was found
Var Failed          ; 1: a file in use could be neither replaced or removed nor left to the restart

; A line on the details page and in Setup.log.
!macro Detail text
  DetailPrint "${text}"
  ${If} $LogFile != ""
    FileWrite $LogFile "${text}$\r$\n"
  ${EndIf}
!macroend
!define Detail "!insertmacro Detail"

; $R0: a file. $R1: its size and last-write time ("size high low"), or "" when it is not
; there. Enough to tell a file this installer placed from one put in its place since.
!macro FingerprintFunction prefix
Function ${prefix}Fingerprint
  StrCpy $R1 ""
  ClearErrors
  GetFileTime $R0 $R2 $R3
  IfErrors done
  FileOpen $R4 $R0 r
  IfErrors done
  FileSeek $R4 0 END $R5
  FileClose $R4
  StrCpy $R1 "$R5 $R2 $R3"
done:
FunctionEnd
!macroend
!insertmacro FingerprintFunction ""
!insertmacro FingerprintFunction "un."

; $0: a folder. $1: 1 when the uninstall key's InstallLocation names the same folder (in
; long form, so that a short name of it counts too), else 0.
!macro SameFolderFunction prefix
Function ${prefix}IsRecordedFolder
  StrCpy $1 0
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $2 == ""
    Return
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w r0, w .r3, i ${NSIS_MAX_STRLEN}) i .r4'
  ${If} $4 = 0
  ${OrIf} $4 >= ${NSIS_MAX_STRLEN}
    StrCpy $3 $0
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w r2, w .r5, i ${NSIS_MAX_STRLEN}) i .r4'
  ${If} $4 = 0
  ${OrIf} $4 >= ${NSIS_MAX_STRLEN}
    StrCpy $5 $2
  ${EndIf}
  ${If} $3 == $5
    StrCpy $1 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro SameFolderFunction ""
!insertmacro SameFolderFunction "un."

; ---- Files in use
;
; A file in use (a running Trelwick2c.exe, a loaded library) can be neither overwritten nor
; deleted now. As Windows Installer does, its replacement or removal is then left to the
; next restart (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT), the reboot flag is set, and
; the run ends with 3010; what cannot even be left to the restart ends it with 1603. The
; details and Setup.log say which, file by file: nothing is reported done that is not.

; Writes a file of the setup program into $OUTDIR. When the file there is in use, the new
; one waits beside it as <name>.pending and takes its place at the restart. $R8: the new
; file (for its fingerprint).
!macro PlaceFile source name
  StrCpy $R7 "$OUTDIR\${name}"
  StrCpy $R8 $R7
  SetOverwrite try
  ClearErrors
  File "/oname=$R8" "${source}"
  ${If} ${Errors}
    StrCpy $R8 "$R7.pending"
    ClearErrors
    File "/oname=$R8" "${source}"
    Call ReplaceAtRestart
  ${EndIf}
!macroend

; $R7: a file in use, $R8: its replacement, just written (the error flag set when it could
; not be).
Function ReplaceAtRestart
  StrCpy $R6 0
  ${IfNot} ${Errors}
    System::Call 'kernel32::MoveFileExW(w R8, w R7, i 5) i .R6'
  ${EndIf}
  ${If} $R6 <> 0
    SetRebootFlag true
    ${Detail} "$R7 is in use: the new one takes its place when Windows restarts."
  ${Else}
    StrCpy $Failed 1
    ${Detail} "$R7 is in use and could not be replaced."
  ${EndIf}
FunctionEnd

; $R7: a file to remove. $R6: 1 when it is gone (or was not there), 2 when it is in use and
; removed when Windows restarts, 0 when not even that could be arranged.
!macro RemoveFileFunction prefix
Function ${prefix}RemoveFile
  StrCpy $R6 1
  Delete "$R7"
  ${IfNot} ${FileExists} "$R7"
    Return
  ${EndIf}
  System::Call 'kernel32::MoveFileExW(w R7, p 0, i 4) i .R5'
  ${If} $R5 <> 0
    SetRebootFlag true
    StrCpy $R6 2
  ${Else}
    StrCpy $R6 0
    StrCpy $Failed 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RemoveFileFunction ""
!insertmacro RemoveFileFunction "un."

UninstallText "Trelwick 2 will be removed from this folder. Your settings and custom paper files are kept unless you tick the box on the next page."
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

; ---- Reading what a library is built for

; $R0: a file. $R1: the machine type in its image header (332 x86, 34404 x64, ...), or -1
; when it is no Windows image, -2 when it ends before its machine type, -3 when it cannot
; be read. The file begins with "MZ"; the 32-bit number at offset 60 gives where "PE\0\0"
; stands, and the 16-bit machine type follows it.
Function ReadMachine
  ClearErrors
  FileOpen $R2 $R0 r
  ${If} ${Errors}
    StrCpy $R1 -3
    Return
  ${EndIf}
  StrCpy $R1 -1
  FileReadByte $R2 $R3
  FileReadByte $R2 $R4
  IfErrors done
  StrCmp $R3 77 0 done
  StrCmp $R4 90 0 done
  StrCpy $R1 -2
  FileSeek $R2 60 SET
  FileReadByte $R2 $R3
  FileReadByte $R2 $R4
  FileReadByte $R2 $R5
  FileReadByte $R2 $R6
  IfErrors done
  ; A header beyond 2 GiB is beyond the end of any library.
  IntCmp $R6 128 done 0 done
  IntOp $R6 $R6 << 24
  IntOp $R5 $R5 << 16
  IntOp $R4 $R4 << 8
  IntOp $R3 $R3 | $R4
  IntOp $R3 $R3 | $R5
  IntOp $R3 $R3 | $R6
  FileSeek $R2 $R3 SET
  ; "PE\0\0": a byte that differs makes it no image, a byte missing a cut one.
  !macro SignatureByte expected
    FileReadByte $R2 $R3
    IfErrors done
    StrCmp $R3 ${expected} +3 0
      StrCpy $R1 -1
      Goto done
  !macroend
  !insertmacro SignatureByte 80
  !insertmacro SignatureByte 69
  !insertmacro SignatureByte 0
  !insertmacro SignatureByte 0
  FileReadByte $R2 $R3
  FileReadByte $R2 $R4
  IfErrors done
  IntOp $R4 $R4 << 8
  IntOp $R1 $R3 | $R4
done:
  FileClose $R2
FunctionEnd

; $R1: a machine type. $R2: its name.
Function MachineName
  ${Select} $R1
    ${Case} 332
      StrCpy $R2 "x86 (32-bit)"
    ${Case} 34404
      StrCpy $R2 "x64 (64-bit)"
    ${Case} 43620
      StrCpy $R2 "ARM64 (64-bit)"
    ${Case} 452
      StrCpy $R2 "ARM (32-bit)"
    ${Case} 512
      StrCpy $R2 "Itanium (64-bit)"
    ${CaseElse}
      IntFmt $R2 "machine type 0x%04X" $R1
  ${EndSelect}
FunctionEnd

; Says what a library that is there is built for, and whether this 64-bit edition can use
; it; sets $Usable when it can.
!macro CheckLibrary path what
  ${If} ${FileExists} "${path}"
    StrCpy $R0 "${path}"
    Call ReadMachine
    ${If} $R1 = 34404
      StrCpy $Usable 1
      ${Detail} "${what} is built for x64 (64-bit): Trelwick 2 can use it."
    ${ElseIf} $R1 = -1
      ${Detail} "${what} is not a Windows library: Trelwick 2 cannot use it."
    ${ElseIf} $R1 = -2
      ${Detail} "${what} is cut short (its header is incomplete): Trelwick 2 cannot use it."
    ${ElseIf} $R1 = -3
      ${Detail} "${what} cannot be read to see what it is built for."
    ${Else}
      Call MachineName
      ${Detail} "${what} is built for $R2: this 64-bit edition of Trelwick 2 cannot use it."
    ${EndIf}
  ${EndIf}
!macroend

; ---- Installing

; Before anything is placed: which of the files a previous installation in this folder
; placed are still the ones it placed (the others are the user's now), and which custom
; paper files were here before Trelwick 2. The notes of the previous installation go.
!macro WasPlaced name var
  StrCpy ${var} 0
  ReadRegStr $R9 HKLM "${UNINSTALL_KEY}" "Placed ${name}"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "Placed ${name}"
  ${If} $SameFolder == 1
  ${AndIf} $R9 != ""
    StrCpy $R0 "$INSTDIR\${name}"
    Call Fingerprint
    ${If} $R1 == $R9
      StrCpy ${var} 1
    ${EndIf}
  ${EndIf}
!macroend

; After PlaceFile: the placed file's fingerprint, of its replacement when that waits for
; the restart (which keeps its size and time).
!macro Placed name
  StrCpy $R0 $R8
  Call Fingerprint
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Placed ${name}" $R1
!macroend

Section "-prepare"
  SetOutPath "$INSTDIR"
  ClearErrors
  FileOpen $LogFile "$INSTDIR\Setup.log" w
  ${If} ${Errors}
    StrCpy $LogFile ""
  ${EndIf}
  ${Detail} "${PRODUCT} ${VERSION} setup into $INSTDIR"

  StrCpy $0 $INSTDIR
  Call IsRecordedFolder
  StrCpy $SameFolder $1
  !insertmacro WasPlaced "QLAPI.DLL" $OwnQLAPI
  !insertmacro WasPlaced "QLAPI.ini" $OwnQLAPIini
  !insertmacro WasPlaced "QSSET32.DLL" $OwnQSSET32
  !insertmacro WasPlaced "Sample.bmp" $OwnSample

  ${If} $SameFolder == 1
    ; Files noted before that are gone no longer count.
    StrCpy $1 0
    ${Do}
      EnumRegValue $2 HKLM "${BEFORE_KEY}" $1
      ${If} $2 == ""
        ${Break}
      ${EndIf}
      ${If} ${FileExists} "$INSTDIR\$2"
        IntOp $1 $1 + 1
      ${Else}
        DeleteRegValue HKLM "${BEFORE_KEY}" $2
      ${EndIf}
    ${Loop}
  ${Else}
    DeleteRegKey HKLM "${BEFORE_KEY}"
    FindFirst $1 $2 "$INSTDIR\*.CPX"
    ${DoWhile} $2 != ""
      StrCpy $3 $2 "" -4
      ${If} $3 == ".CPX"
        WriteRegStr HKLM "${BEFORE_KEY}" $2 "1"
        ${Detail} "Custom paper file $2 was in the folder before: uninstalling keeps it."
      ${EndIf}
      FindNext $1 $2
    ${Loop}
    FindClose $1
  ${EndIf}
SectionEnd

Section "Trelwick 2 (required)" SecProgram
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro PlaceFile "${PROGRAM_DIR}/Trelwick2.exe" "Trelwick2.exe"
  !insertmacro PlaceFile "${PROGRAM_DIR}/Trelwick2c.exe" "Trelwick2c.exe"
  !if /FileExists "${PROGRAM_DIR}/Sample.bmp"
    ; A sample picture that is not the one a previous installation placed is the user's.
    ${If} ${FileExists} "$INSTDIR\Sample.bmp"
    ${AndIf} $OwnSample != 1
      ${Detail} "Sample.bmp is already in the folder and is not the one Trelwick 2 installed: kept."
    ${Else}
      !insertmacro PlaceFile "${PROGRAM_DIR}/Sample.bmp" "Sample.bmp"
      !insertmacro Placed "Sample.bmp"
    ${EndIf}
  !endif
  ; Settings\ and Manual\, file by file (listed at build time).
  !include "${FILE_LIST_DIR}/install-files.nsh"
  SetOutPath "$INSTDIR"

  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${FOLDER_NAME}"
  CreateShortcut "$SMPROGRAMS\${FOLDER_NAME}\Trelwick 2.lnk" "$INSTDIR\Trelwick2.exe" "" "$INSTDIR\Trelwick2.exe" 0
  CreateShortcut "$SMPROGRAMS\${FOLDER_NAME}\Uninstall Trelwick 2.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Trelwick2.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Notes of earlier versions of this installer, which could outlive what they described.
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "TrainingQLAPI"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "TrainingQLAPIini"
  DeleteRegValue HKLM "${UNINSTALL_KEY}" "TrainingQSSET32"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Our own link and driver-settings libraries, which talk to the virtual printer. A library
; already in the program folder or the system folder is the workstation's own (or one the
; user put there): it is never replaced. Only a copy that a previous installation placed
; here, unchanged since, is replaced.
Section /o "Training libraries for the virtual printer" SecTraining
  SetOutPath "$INSTDIR"
  ${If} $OwnQLAPI != 1
  ${AndIf} ${FileExists} "$INSTDIR\QLAPI.DLL"
    ${Detail} "QLAPI.DLL is already in the program folder: kept, the training copy is not installed."
  ${ElseIf} $OwnQLAPI != 1
  ${AndIf} ${FileExists} "$SYSDIR\QLAPI.DLL"
    ${Detail} "QLAPI.DLL is already in the system folder: the training copy is not installed."
  ${Else}
    !insertmacro PlaceFile "${PROGRAM_DIR}/QLAPI.DLL" "QLAPI.DLL"
    !insertmacro Placed "QLAPI.DLL"
    ${Detail} "Installed the training QLAPI.DLL."
    ${If} $OwnQLAPIini == 1
    ${OrIfNot} ${FileExists} "$INSTDIR\QLAPI.ini"
      !insertmacro PlaceFile "${QLAPI_INI}" "QLAPI.ini"
      !insertmacro Placed "QLAPI.ini"
    ${EndIf}
  ${EndIf}
  ${If} $OwnQSSET32 != 1
  ${AndIf} ${FileExists} "$INSTDIR\QSSET32.DLL"
    ${Detail} "QSSET32.DLL is already in the program folder: kept, the training copy is not installed."
  ${ElseIf} $OwnQSSET32 != 1
  ${AndIf} ${FileExists} "$SYSDIR\QSSET32.DLL"
    ${Detail} "QSSET32.DLL is already in the system folder: the training copy is not installed."
  ${Else}
    !insertmacro PlaceFile "${PROGRAM_DIR}/QSSET32.DLL" "QSSET32.DLL"
    !insertmacro Placed "QSSET32.DLL"
    ${Detail} "Installed the training QSSET32.DLL."
  ${EndIf}
SectionEnd

; Without the training libraries, a copy a previous installation placed goes. One still
; there (in use) keeps its record, so that it never counts as the user's.
!macro RemoveTraining name own
  ${If} ${own} == 1
    StrCpy $R0 "$INSTDIR\${name}"
    Call Fingerprint
    StrCpy $R9 $R1
    StrCpy $R7 $R0
    Call RemoveFile
    ${If} $R6 = 1
      ${Detail} "Removed the training ${name} of the previous installation."
    ${Else}
      WriteRegStr HKLM "${UNINSTALL_KEY}" "Placed ${name}" $R9
      ${If} $R6 = 2
        ${Detail} "The training ${name} of the previous installation is in use: it is removed when Windows restarts."
      ${Else}
        ${Detail} "The training ${name} of the previous installation is in use and could not be removed."
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

Section "-finish"
  ${IfNot} ${SectionIsSelected} ${SecTraining}
    !insertmacro RemoveTraining "QLAPI.DLL" $OwnQLAPI
    !insertmacro RemoveTraining "QLAPI.ini" $OwnQLAPIini
    !insertmacro RemoveTraining "QSSET32.DLL" $OwnQSSET32
  ${EndIf}

  ; The maker's libraries this 64-bit program would use, and what they are built for.
  StrCpy $Usable 0
  !insertmacro CheckLibrary "$INSTDIR\QLAPI.DLL" "QLAPI.DLL in the program folder ($INSTDIR)"
  !insertmacro CheckLibrary "$SYSDIR\QLAPI.DLL" "QLAPI.DLL in the system folder ($SYSDIR)"
  ${If} $Usable != 1
    ${If} ${FileExists} "$WINDIR\SysWOW64\QLAPI.DLL"
      ${Detail} "A QLAPI.DLL is in $WINDIR\SysWOW64, the folder of 32-bit libraries, where a 64-bit program does not look."
    ${EndIf}
    ${Detail} "Trelwick 2 has no QLAPI.DLL it can use: it cannot reach the printer, and reports it as not answering, until the printer maker's 64-bit QLAPI.DLL is in the program folder or the system folder."
  ${EndIf}
  StrCpy $Usable 0
  !insertmacro CheckLibrary "${DRIVER_DIR}\QSSET32.DLL" "QSSET32.DLL of the printer driver (${DRIVER_DIR})"
  ${IfNot} ${FileExists} "${DRIVER_DIR}\QSSET32.DLL"
    !insertmacro CheckLibrary "$INSTDIR\QSSET32.DLL" "QSSET32.DLL in the program folder ($INSTDIR)"
  ${EndIf}
  ${If} $Usable != 1
    ${Detail} "Trelwick 2 has no QSSET32.DLL it can use: sample prints and the driver's settings do not work until the printer's 64-bit driver, with its QSSET32.DLL, is installed."
  ${EndIf}

  ${If} $Failed == 1
    SetErrorLevel ${EXIT_FAILED}
    ${Detail} "Not finished: a file in use could not be replaced (see above). Close the programs that use it (Trelwick 2, a scheduled Trelwick2c.exe) and run the setup program again. Exit code ${EXIT_FAILED}."
  ${ElseIf} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART}
    ${Detail} "Installed; Windows must restart to finish (the files in use are replaced then). Exit code ${EXIT_RESTART}."
  ${EndIf}

  ${If} $LogFile != ""
    FileClose $LogFile
    StrCpy $LogFile ""
  ${EndIf}
SectionEnd

; A refusal: a message box, and in silent mode, which has no window, the same text on the
; standard error the caller gave (a script's redirection), if any.
Function Refuse  ; $R0: the message
  MessageBox MB_OK|MB_ICONSTOP "$R0" /SD IDOK
  ${If} ${Silent}
    System::Call 'kernel32::GetStdHandle(i -12) p .r0'
    ${If} $0 P<> 0
    ${AndIf} $0 P<> -1
      FileWrite $0 "$R0$\r$\n"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  ; An installation from the Windows Installer package: the two would own the same files,
  ; and removing either would break the other. The package is removed first, by msiexec.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r1) i .r0'
  ${If} $0 = 0
    System::Call 'msi::MsiGetProductInfoW(w r1, w "VersionString", w .r2, *i ${NSIS_MAX_STRLEN}) i .r0'
    System::Call 'msi::MsiGetProductInfoW(w r1, w "InstallLocation", w .r3, *i ${NSIS_MAX_STRLEN}) i .r0'
    ${If} $3 != ""
      StrCpy $3 " in $3"
    ${EndIf}
    StrCpy $R0 "${PRODUCT} $2 is installed$3 from its Windows Installer package (product code $1). Remove it first (Add/Remove Programs, or msiexec /x $1 /qn), then run this setup program. Nothing was changed."
    Call Refuse
    SetErrorLevel ${EXIT_OTHER_INSTALLATION}
    Quit
  ${EndIf}

  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/TRAINING" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecTraining} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} ${RebootFlag}
    MessageBox MB_YESNO|MB_ICONQUESTION "Windows must restart to finish installing ${PRODUCT}: files that were in use are replaced then. Restart now?" /SD IDNO IDNO +2
      Reboot
  ${EndIf}
FunctionEnd

; ---- Uninstalling

Var OwnKey  ; 1: the uninstall key is this installation's (not one in another folder)

; A file of the installation, with a replacement of it that still waits for a restart. One
; in use goes when Windows restarts.
!macro Remove path
  StrCpy $R7 "${path}.pending"
  Call un.RemoveFile
  StrCpy $R7 "${path}"
  Call un.Removed
!macroend

Function un.Removed  ; $R7: the file
  Call un.RemoveFile
  ${If} $R6 = 2
    DetailPrint "$R7 is in use: it is removed when Windows restarts."
  ${ElseIf} $R6 = 0
    DetailPrint "$R7 is in use and could not be removed."
  ${EndIf}
FunctionEnd

; A folder, when nothing is left in it; when files in it are removed at the restart, it
; goes after them.
!macro RemoveFolder path
  ${If} ${RebootFlag}
    RMDir /REBOOTOK "${path}"
  ${Else}
    RMDir "${path}"
  ${EndIf}
!macroend

; A file the installation placed goes only while it is the one placed.
!macro RemoveIfPlaced name
  ${If} $OwnKey == 1
    ReadRegStr $R9 HKLM "${UNINSTALL_KEY}" "Placed ${name}"
    ${If} $R9 != ""
      StrCpy $R0 "$INSTDIR\${name}"
      Call un.Fingerprint
      ${If} $R1 == $R9
        !insertmacro Remove "$INSTDIR\${name}"
      ${ElseIf} $R1 != ""
        DetailPrint "${name} has changed since it was installed: kept."
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

Section "un.Trelwick 2" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  StrCpy $0 $INSTDIR
  Call un.IsRecordedFolder
  StrCpy $OwnKey $1
  !insertmacro Remove "$INSTDIR\Trelwick2.exe"
  !insertmacro Remove "$INSTDIR\Setup.log"
  !insertmacro Remove "$INSTDIR\Trelwick2c.exe"
  !include "${FILE_LIST_DIR}/uninstall-files.nsh"
  !insertmacro RemoveIfPlaced "Sample.bmp"
  !insertmacro RemoveIfPlaced "QLAPI.DLL"
  !insertmacro RemoveIfPlaced "QLAPI.ini"
  !insertmacro RemoveIfPlaced "QSSET32.DLL"

  Delete "$SMPROGRAMS\${FOLDER_NAME}\Trelwick 2.lnk"
  Delete "$SMPROGRAMS\${FOLDER_NAME}\Uninstall Trelwick 2.lnk"
  RMDir "$SMPROGRAMS\${FOLDER_NAME}"
SectionEnd

; $R0: the string SID of the user signed in to this session, the one who asked for the
; uninstall also when it runs with an administrator's credentials; "" when there is none
; (a service's session).
Function un.SessionUserSid
  StrCpy $R0 ""
  ; WTSUserName (5) and WTSDomainName (7) of the current session.
  System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 5, *p .r1, *i .r2) i .r0'
  ${If} $0 = 0
    Return
  ${EndIf}
  System::Call 'kernel32::lstrcpynW(w .r3, p r1, i ${NSIS_MAX_STRLEN})'
  System::Call 'wtsapi32::WTSFreeMemory(p r1)'
  ${If} $3 == ""
    Return
  ${EndIf}
  StrCpy $4 ""
  System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i 7, *p .r1, *i .r2) i .r0'
  ${If} $0 <> 0
    System::Call 'kernel32::lstrcpynW(w .r4, p r1, i ${NSIS_MAX_STRLEN})'
    System::Call 'wtsapi32::WTSFreeMemory(p r1)'
  ${EndIf}
  ${If} $4 != ""
    StrCpy $3 "$4\$3"
  ${EndIf}
  System::Alloc 256
  Pop $5
  System::Call 'advapi32::LookupAccountNameW(p 0, w r3, p r5, *i 256, w .r6, *i ${NSIS_MAX_STRLEN}, *i .r7) i .r0'
  ${If} $0 <> 0
    System::Call 'advapi32::ConvertSidToStringSidW(p r5, *p .r8) i .r0'
    ${If} $0 <> 0
      System::Call 'kernel32::lstrcpynW(w .R0, p r8, i ${NSIS_MAX_STRLEN})'
      System::Call 'kernel32::LocalFree(p r8)'
    ${EndIf}
  ${EndIf}
  System::Free $5
FunctionEnd

; Off unless the user ticks it (or passes /PURGE in silent mode). For the user signed in:
; the per-user settings (selected printer, last folders, sample choices) and the
; program's log files; and the custom paper files made in the program folder since it
; was installed. Custom paper files elsewhere, or here from before, are the user's.
Section /o "un.Also remove my settings and custom paper files" UnSecUserData
  FindFirst $1 $2 "$INSTDIR\*.CPX"
  ${DoWhile} $2 != ""
    StrCpy $3 $2 "" -4
    ${If} $3 == ".CPX"
      ClearErrors
      ReadRegStr $4 HKLM "${BEFORE_KEY}" $2
      ${If} $OwnKey != 1
        DetailPrint "$2 kept: the record of this installation is missing."
      ${ElseIf} ${Errors}
        Delete "$INSTDIR\$2"
      ${Else}
        DetailPrint "$2 was here before Trelwick 2 was installed: kept."
      ${EndIf}
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1

  Call un.SessionUserSid
  StrCpy $1 ""
  ${If} $R0 != ""
    DeleteRegKey HKU "$R0\${SETTINGS_KEY}"
    ReadRegStr $1 HKU "$R0\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" "Local AppData"
    ${If} $1 == ""
      ReadRegStr $1 HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\$R0" "ProfileImagePath"
      ${If} $1 != ""
        ExpandEnvStrings $1 "$1\AppData\Local"
      ${EndIf}
    ${EndIf}
  ${Else}
    SetShellVarContext current
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    StrCpy $1 $LOCALAPPDATA
  ${EndIf}
  ; The log files and the maintenance history by name, and their folder only when nothing
  ; else is in it; never through a link to another place. A folder that a machine-wide
  ; setting names instead is the administrator's to clear.
  ${If} $1 != ""
    StrCpy $1 "$1\${FOLDER_NAME}"
    System::Call 'kernel32::GetFileAttributesW(w r1) i .r2'
    ${If} $2 <> -1
      IntOp $2 $2 & 0x400
      ${If} $2 = 0
        Delete "$1\Trelwick2.log"
        Delete "$1\Trelwick2.log.1"
        Delete "$1\Maintenance.csv"
        Delete "$1\Maintenance.1.csv"
        RMDir "$1"
      ${EndIf}
    ${EndIf}
  ${EndIf}
SectionEnd

; Last: the folders go only when nothing else is left in them (non-recursive RMDir), so
; whatever the user put there stays. A file that could not even be left to the restart
; keeps the uninstaller and its entry, for another try once it is free.
Section "-un.folders"
  ${If} $Failed == 1
    SetErrorLevel ${EXIT_FAILED}
    DetailPrint "Not finished: a file in use could not be removed (see above). Close the programs that use it and uninstall again."
    Return
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  !insertmacro RemoveFolder "$INSTDIR\Manual"
  !insertmacro RemoveFolder "$INSTDIR\Settings"
  !insertmacro RemoveFolder "$INSTDIR"
  ${If} $OwnKey == 1
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
  ${If} ${RebootFlag}
    SetErrorLevel ${EXIT_RESTART}
  ${EndIf}
SectionEnd

Function un.onUninstSuccess
  ${If} ${RebootFlag}
    MessageBox MB_YESNO|MB_ICONQUESTION "Windows must restart to finish removing ${PRODUCT}: files that were in use are removed then. Restart now?" /SD IDNO IDNO +2
      Reboot
  ${EndIf}
FunctionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecUserData} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
