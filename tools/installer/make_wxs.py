#!/usr/bin/env python3
"""Writes the Windows Installer source (WiX) of Trelwick 2 from the ready-to-run program
folder, for wixl (Debian's wixl, of msitools): the same per-machine install as the setup
program, into "ZELKA Trelwick 2" under the 64-bit program files folder, with a Start-menu
folder holding the program and its uninstall, and the Add/Remove Programs entry Windows
Installer makes itself.

It holds Trelwick2.exe, Trelwick2c.exe, Sample.bmp, Settings\\ and Manual\\. It never
holds the training libraries: a package is for deploying to workstations with real
printers (the setup program's /TRAINING is for practice machines).

Usage: make_wxs.py PROGRAM_DIR ICON VERSION OUT.wxs
"""
import os
import pathlib
import sys
import uuid
from xml.sax.saxutils import quoteattr

# Fixed for the product's life: Windows Installer knows versions of one product by it.
UPGRADE_CODE = "{6A8F3C2E-4B1D-4E7A-9C55-2D0B7E9A1F34}"
NAMESPACE = uuid.UUID("0c1f5a6e-9d2b-4b8e-a7f3-5e6d4c3b2a19")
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
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, icon, version, out = sys.argv[1:]
    root = pathlib.Path(program).resolve()
    w = Writer(pathlib.Path(out).resolve().parent)
    w.add(0, '<?xml version="1.0" encoding="utf-8"?>')
    w.add(0, '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">')
    w.add(1, f'<Product Id="*" Name="Trelwick 2" Language="1033" Version={quoteattr(version)} Manufacturer="ZELKA" '
             f'UpgradeCode="{UPGRADE_CODE}">')
    w.add(2, '<Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" '
             'Description="Trelwick 2 service utility for the Calder LX9" Manufacturer="ZELKA"/>')
    w.add(2, '<Media Id="1" Cabinet="trelwick2.cab" EmbedCab="yes"/>')
    w.add(2, '<MajorUpgrade DowngradeErrorMessage="A newer version of Trelwick 2 is already installed."/>')
    w.add(2, f'<Icon Id="Trelwick2.ico" SourceFile={quoteattr(w.source(icon))}/>')
    w.add(2, '<Property Id="ARPPRODUCTICON" Value="Trelwick2.ico"/>')
    w.add(2, '<Directory Id="TARGETDIR" Name="SourceDir">')
    w.add(3, '<Directory Id="ProgramFiles64Folder">')
    w.add(4, '<Directory Id="INSTALLDIR" Name="ZELKA Trelwick 2">')
    for name in PROGRAM_FILES:
        w.file_component(5, name, root / name, w.program_components)
    for folder in PROGRAM_FOLDERS:
        w.folder(5, root, folder)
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
    for cid in w.program_components + ["StartMenu"]:
        w.add(3, f'<ComponentRef Id={quoteattr(cid)}/>')
    w.add(2, '</Feature>')
    w.add(1, '</Product>')
    w.add(0, '</Wix>')
    pathlib.Path(out).write_text("\n".join(w.lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
