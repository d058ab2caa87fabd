# What both installers must agree on, included by MakeSetup.cmake and MakeMsi.cmake.
#
# The Windows Installer package's upgrade code, fixed for the product's life: Windows
# Installer knows every version of the package by it (a newer one replaces an older one),
# and the setup program finds an installation made by the package with it.
set(TRELWICK_MSI_UPGRADE_CODE "{6A8F3C2E-4B1D-4E7A-9C55-2D0B7E9A1F34}")
# The setup program's Add/Remove Programs key (under HKLM, 64-bit view): the package finds
# an installation made by the setup program with it.
set(TRELWICK_SETUP_UNINSTALL_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZELKA Trelwick 2")
