; The Trelwick 2 installer, built on Linux with makensis (see tools/installer/CMakeLists.txt
; for the defines it is given). A 64-bit installer: the program is 64-bit, and so its
; folder and registry entries are the 64-bit ones.
;
; Silent use:
;   Trelwick2-<version>-setup.exe /S [/TRAINING] [/D=C:\path\to\folder]
;   Uninstall.exe /S [/PURGE]
; /TRAINING adds the training libraries (off by default), /PURGE also removes the user's
; settings, log and the custom paper files in the program folder (kept by default).
; /D= must come last and without quotes, as for every installer of this kind.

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

!define PRODUCT "Trelwick 2"
!define PUBLISHER "ZELKA"
!define FOLDER_NAME "ZELKA Trelwick 2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELKA Trelwick 2"
!define SETTINGS_KEY "SoftWare\ZELKA Trelwick 2"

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

UninstallText "Trelwick 2 will be removed from this folder. Your settings and custom paper files are kept unless you tick the box on the next page."
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

Section "Trelwick 2 (required)" SecProgram
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/Trelwick2.exe"
  File "${PROGRAM_DIR}/Trelwick2c.exe"
  !if /FileExists "${PROGRAM_DIR}/Sample.bmp"
    File "${PROGRAM_DIR}/Sample.bmp"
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
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Our own link and driver-settings libraries, which talk to the virtual printer. A library
; already in the program folder or the system folder is the workstation's own (or one the
; user put there): it is never replaced. What this section did install is noted in the
; uninstall key, so that the uninstaller removes those files and no others.
Section /o "Training libraries for the virtual printer" SecTraining
  SetOutPath "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\QLAPI.DLL"
  ${OrIf} ${FileExists} "$SYSDIR\QLAPI.DLL"
    DetailPrint "QLAPI.DLL is already there: kept, the training copy is not installed."
  ${Else}
    File "${PROGRAM_DIR}/QLAPI.DLL"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "TrainingQLAPI" 1
    ${IfNot} ${FileExists} "$INSTDIR\QLAPI.ini"
      File "${QLAPI_INI}"
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" "TrainingQLAPIini" 1
    ${EndIf}
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\QSSET32.DLL"
  ${OrIf} ${FileExists} "$SYSDIR\QSSET32.DLL"
    DetailPrint "QSSET32.DLL is already there: kept, the training copy is not installed."
  ${Else}
    File "${PROGRAM_DIR}/QSSET32.DLL"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "TrainingQSSET32" 1
  ${EndIf}
SectionEnd


Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/TRAINING" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecTraining} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "un.Trelwick 2" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  Delete "$INSTDIR\Trelwick2.exe"
  Delete "$INSTDIR\Trelwick2c.exe"
  Delete "$INSTDIR\Sample.bmp"
  !include "${FILE_LIST_DIR}/uninstall-files.nsh"

  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "TrainingQLAPI"
  ${If} $0 == 1
    Delete "$INSTDIR\QLAPI.DLL"
  ${EndIf}
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "TrainingQLAPIini"
  ${If} $0 == 1
    Delete "$INSTDIR\QLAPI.ini"
  ${EndIf}
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "TrainingQSSET32"
  ${If} $0 == 1
    Delete "$INSTDIR\QSSET32.DLL"
  ${EndIf}

  Delete "$SMPROGRAMS\${FOLDER_NAME}\Trelwick 2.lnk"
  Delete "$SMPROGRAMS\${FOLDER_NAME}\Uninstall Trelwick 2.lnk"
  RMDir "$SMPROGRAMS\${FOLDER_NAME}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; Off unless the user ticks it (or passes /PURGE in silent mode): the per-user settings
; (selected printer, last folders, sample choices), the program's log, and the custom
; paper files saved in the program folder. Custom paper files elsewhere are the user's.
Section /o "un.Also remove my settings and custom paper files" UnSecUserData
  SetShellVarContext current
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  RMDir /r "$LOCALAPPDATA\${FOLDER_NAME}"
  Delete "$INSTDIR\*.CPX"
SectionEnd

; Last: the folders go only when nothing else is left in them (non-recursive RMDir), so
; whatever the user put there stays.
Section "-un.folders"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR\Manual"
  RMDir "$INSTDIR\Settings"
  RMDir "$INSTDIR"
SectionEnd

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PURGE" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${UnSecUserData} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
