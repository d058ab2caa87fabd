#!/usr/bin/env python3
"""Writes the Windows Installer source (WiX) of Trelwick 2 from the ready-to-run program
folder, for wixl (Debian's wixl, of msitools): the same per-machine install as the setup
program, into "ZELKA Trelwick 2" under the 64-bit program files folder, with a Start-menu
folder holding the program and its uninstall, and an Add/Remove Programs entry like the
setup program's (name, publisher, version, icon, install location; no Modify or Repair).

It holds Trelwick2.exe, Trelwick2c.exe, Sample.bmp, Settings\\ and Manual\\. It never
holds the training libraries: a package is for deploying to workstations with real
printers (the setup program's /TRAINING is for practice machines).

Upgrades: every build is a new product (a new product code) under one upgrade code. An
installed package of the same or an older version is removed first (a rebuild of the same
version replaces the installed one too); a newer one makes the package refuse. The
Upgrade table's row of the replaced versions includes the version itself: wixl 0.101
ignores IncludeMaximum, so MakeMsi.cmake sets that bit in the built package and checks
the table.

An installation made by the setup program (its Add/Remove Programs key names a folder)
makes the package refuse too: the two must never own one folder.

Usage: make_wxs.py PROGRAM_DIR ICON VERSION UPGRADE_CODE SETUP_UNINSTALL_KEY OUT.wxs
"""
import os
import pathlib
import sys
import uuid
from xml.sax.saxutils import quoteattr

NAMESPACE = uuid.UUID("0c1f5a6e-9d2b-4b8e-a7f3-5e6d4c3b2a19")
# The properties the upgrade rows and the setup program's search set, and the messages of
# the two refusals (shown by msiexec, and written to its log on Windows).
OLDER_FOUND = "WIX_UPGRADE_DETECTED"
NEWER_FOUND = "WIX_DOWNGRADE_DETECTED"
SETUP_FOUND = "SETUP_PROGRAM_FOLDER"
NEWER_MESSAGE = "A newer version of Trelwick 2 is already installed. Nothing was changed."
SETUP_MESSAGE = ("Trelwick 2 is installed by its setup program in [SETUP_PROGRAM_FOLDER]. Remove it first "
                 "(Add/Remove Programs, or Uninstall.exe /S in that folder), then install this package. "
                 "Nothing was changed.")
PROGRAM_FILES = ["Trelwick2.exe", "Trelwick2c.exe", "Sample.bmp"]
PROGRAM_FOLDERS = ["Settings", "Manual"]


def guid(name):
    """A component's GUID: the same for the same file in every build."""
    return "{" + str(uuid.uuid5(NAMESPACE, name)).upper() + "}"


def ident(kind, relative):
    text = "".join(c if c.isalnum() else "_" for c in relative)
    return f"{kind}_{text}"[:50] + "_" + uuid.uuid5(NAMESPACE, relative).hex[:8]


class Writer:
    def __init__(self, base):
        self.base = base  # wixl finds sources relative to the .wxs file's folder
        self.lines = []
        self.program_components = []

    def add(self, depth, text):
        self.lines.append("  " * depth + text)

    def file_component(self, depth, relative, source, components, extra=""):
        cid = ident("c", relative)
        components.append(cid)
        self.add(depth, f"<Component Id={quoteattr(cid)} Guid={quoteattr(guid(relative))} Win64=\"yes\"{extra}>")
        self.add(depth + 1, f"<File Id={quoteattr(ident('f', relative))} Name={quoteattr(pathlib.Path(relative).name)} "
                            f"Source={quoteattr(self.source(source))} KeyPath=\"yes\"/>")
        self.add(depth, "</Component>")
        return cid

    def source(self, path):
        return os.path.relpath(pathlib.Path(path).resolve(), self.base)

    def folder(self, depth, root, relative):
        path = root / relative
        self.add(depth, f"<Directory Id={quoteattr(ident('d', relative))} Name={quoteattr(path.name)}>")
        for child in sorted(path.iterdir()):
            child_relative = f"{relative}/{child.name}"
            if child.is_dir():
                self.folder(depth + 1, root, child_relative)
            else:
                self.file_component(depth + 1, child_relative, child, self.program_components)
        self.add(depth, "</Directory>")


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    program, icon, version, upgrade_code, setup_key, out = sys.argv[1:]
    root = pathlib.Path(program).resolve()
    w = Writer(pathlib.Path(out).resolve().parent)
    w.add(0, '<?xml version="1.0" encoding="utf-8"?>')
    w.add(0, '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    # Every build is a new product, so its Add/Remove Programs entry has a key of its own.
    product_code = "{" + str(uuid.uuid4()).upper() + "}"
    w.add(1, f'<Product Id="{product_code}" Name="Trelwick 2" Language="1033" Version={quoteattr(version)} Manufacturer="ZELKA" '
             f'UpgradeCode={quoteattr(upgrade_code)}>')
    w.add(2, '<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" '
             'Description="Trelwick 2 service utility for the Calder LX9" Manufacturer="ZELKA"/>')
    w.add(2, '<Media Id="1" Cabinet="trelwick2.cab" EmbedCab="yes"/>')
    # Same or older versions are removed before anything is installed (after
    # InstallValidate, as a major upgrade does); a newer one is only detected, and refused.
    w.add(2, f'<Upgrade Id={quoteattr(upgrade_code)}>')
    w.add(3, f'<UpgradeVersion Minimum="0.0.0" IncludeMinimum="yes" Maximum={quoteattr(version)} IncludeMaximum="yes" '
             f'Property="{OLDER_FOUND}"/>')
    w.add(3, f'<UpgradeVersion Minimum={quoteattr(version)} IncludeMinimum="no" OnlyDetect="yes" '
             f'Property="{NEWER_FOUND}"/>')
    w.add(2, '</Upgrade>')
    w.add(2, f'<Condition Message={quoteattr(NEWER_MESSAGE)}>NOT {NEWER_FOUND}</Condition>')
    w.add(2, f'<Property Id="{SETUP_FOUND}">')
    w.add(3, f'<RegistrySearch Id="SetupProgramInstallation" Root="HKLM" Key={quoteattr(setup_key)} '
             'Name="InstallLocation" Type="raw" Win64="yes"/>')
    w.add(2, '</Property>')
    w.add(2, f'<Condition Message={quoteattr(SETUP_MESSAGE)}>Installed OR NOT {SETUP_FOUND}</Condition>')
    w.add(2, '<InstallExecuteSequence>')
    w.add(3, '<RemoveExistingProducts After="InstallValidate"/>')
    w.add(3, '<Custom Action="SetInstallLocation" Sequence="1001"/>')
    w.add(2, '</InstallExecuteSequence>')
    # The Add/Remove Programs entry as the setup program writes it: no Modify or Repair
    # (there is nothing to choose), the install location, the program's own icon.
    w.add(2, '<CustomAction Id="SetInstallLocation" Property="ARPINSTALLLOCATION" Value="[INSTALLDIR]"/>')
    w.add(2, '<Property Id="ARPNOMODIFY" Value="1"/>')
    w.add(2, '<Property Id="ARPNOREPAIR" Value="1"/>')
    # A running Trelwick2c.exe (a scheduled task, say) may be in the middle of a cleaning:
    # it is never closed for an upgrade, and a workstation is never restarted by the
    # package (a silent one would be, by default); a file in use is replaced at the next
    # restart, and msiexec ends with 3010 (REBOOT="" on the command line gives Windows
    # Installer back its own choice).
    w.add(2, '<Property Id="MSIRESTARTMANAGERCONTROL" Value="Disable"/>')
    w.add(2, '<Property Id="REBOOT" Value="ReallySuppress"/>')
    w.add(2, f'<Icon Id="Trelwick2.ico" SourceFile={quoteattr(w.source(icon))}/>')
    w.add(2, '<Directory Id="TARGETDIR" Name="SourceDir">')
    w.add(3, '<Directory Id="ProgramFiles64Folder">')
    w.add(4, '<Directory Id="INSTALLDIR" Name="ZELKA Trelwick 2">')
    for name in PROGRAM_FILES:
        w.file_component(5, name, root / name, w.program_components)
    for folder in PROGRAM_FOLDERS:
        w.folder(5, root, folder)
    # The entry's icon is the installed program's, as the setup program's is (Windows
    # Installer would point it at a copy of the icon in its own cache, Wine nowhere). The
    # entry's key is the product's, and so is this component.
    w.add(5, f'<Component Id="ArpIcon" Guid="{guid("add/remove programs icon " + product_code)}" Win64="yes">')
    w.add(6, '<RegistryValue Root="HKLM" Key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\[ProductCode]" '
             'Name="DisplayIcon" Type="string" Value="[INSTALLDIR]Trelwick2.exe" KeyPath="yes"/>')
    w.add(5, '</Component>')
    w.add(4, '</Directory>')
    w.add(3, '</Directory>')
    w.add(3, '<Directory Id="ProgramMenuFolder">')
    w.add(4, '<Directory Id="MenuFolder" Name="ZELKA Trelwick 2">')
    w.add(5, f'<Component Id="StartMenu" Guid="{guid("start menu")}" Win64="yes">')
    w.add(6, '<Shortcut Id="ProgramShortcut" Name="Trelwick 2" Target="[INSTALLDIR]Trelwick2.exe" '
             'WorkingDirectory="INSTALLDIR" Icon="Trelwick2.ico"/>')
    w.add(6, '<Shortcut Id="UninstallShortcut" Name="Uninstall Trelwick 2" Target="[System64Folder]msiexec.exe" '
             'Arguments="/x [ProductCode]"/>')
    w.add(6, '<RemoveFolder Id="RemoveMenuFolder" On="uninstall"/>')
    w.add(6, '<RegistryValue Root="HKLM" Key="Software\\ZELKA\\Trelwick 2 Installer" Name="StartMenu" '
             'Type="integer" Value="1" KeyPath="yes"/>')
    w.add(5, '</Component>')
    w.add(4, '</Directory>')
    w.add(3, '</Directory>')
    w.add(2, '</Directory>')
    w.add(2, '<Feature Id="Program" Title="Trelwick 2" Level="1" Absent="disallow">')
    for cid in w.program_components + ["StartMenu", "ArpIcon"]:
        w.add(3, f'<ComponentRef Id={quoteattr(cid)}/>')
    w.add(2, '</Feature>')
    w.add(1, '</Product>')
    w.add(0, '</Wix>')
    pathlib.Path(out).write_text("\n".join(w.lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
