; The Windows installer of RUV CHAT, made by package.sh with
;   makensis -DVERSION=<x.y.z> -DSTAGE=<folder of the program and its DLLs> -DICON=<.ico>
;            -DOUTFILE=<setup.exe> installer.nsi
; It installs for the current user (no administrator rights), adds a Start-menu shortcut that
; carries the app's AppUserModelID (Windows attributes the notifications to it) and an
; uninstaller listed under Apps & features, and offers to start the app with Windows (the value
; the app's own "Iniciar com o Windows" switch reads and writes; off unless chosen).
; The program is 64-bit, and so is its installer (it then runs where only 64-bit Windows
; programs do, such as a 64-bit Wine prefix).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP "RUV CHAT"
!define EXE "ruv-chat.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1046 "ProductName" "${APP}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${APP}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "CompanyName" "${APP}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "${APP}"

LoadLanguageFile "${NSISDIR}\Contrib\Language files\PortugueseBR.nlf"

Page components
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "!${APP}" program
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0
    ; The program writes its own identity on the shortcut, so the two cannot disagree.
    ExecWait '"$INSTDIR\${EXE}" --stamp-shortcut "$SMPROGRAMS\${APP}.lnk"'

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Iniciar com o Windows" autostart
    WriteRegStr HKCU "${RUN_KEY}" "${APP}" '"$INSTDIR\${EXE}"'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${APP}.lnk"
    DeleteRegValue HKCU "${RUN_KEY}" "${APP}"
    ; The agent's servers and settings stay: they belong to the user, not to this copy.
    RMDir /r "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
