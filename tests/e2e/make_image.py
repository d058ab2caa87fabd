#!/usr/bin/env python3
"""Writes the headers of a Windows library (DLL) for a given machine type, and nothing
else: enough for any reader of image headers, the program's and the installer's, to
tell what the file was built for. No toolchain here builds 32-bit libraries, and none is
needed to show that a 64-bit program will not use one.

Usage: make_image.py OUTPUT [--machine x86|x64|arm64|0xNNNN]
"""
import argparse
import struct
import sys

MACHINES = {"x86": 0x014C, "x64": 0x8664, "arm64": 0xAA64}
HEADER_OFFSET = 0x80  # where the MZ header's field at 0x3C points: "PE\0\0" and the file header


def image(machine):
    pe32_plus = machine in (0x8664, 0xAA64)
    optional_size = 0xF0 if pe32_plus else 0xE0
    mz = bytearray(HEADER_OFFSET)
    mz[0:2] = b"MZ"
    struct.pack_into("<I", mz, 0x3C, HEADER_OFFSET)
    # File header: machine, no sections, no time stamp or symbols; executable, a DLL, and
    # for a 32-bit machine the 32-bit word flag.
    characteristics = 0x2002 | (0 if pe32_plus else 0x0100)
    file_header = struct.pack("<HHIIIHH", machine, 0, 0, 0, 0, optional_size, characteristics)
    optional = bytearray(optional_size)
    struct.pack_into("<H", optional, 0, 0x20B if pe32_plus else 0x10B)
    return bytes(mz) + b"PE\0\0" + file_header + bytes(optional)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--machine", default="x86", help="x86, x64, arm64 or a number such as 0x1C4")
    args = parser.parse_args()
    machine = MACHINES.get(args.machine)
    if machine is None:
        try:
            machine = int(args.machine, 0)
        except ValueError:
            parser.error(f"unknown machine type {args.machine!r}")
    if not 0 <= machine <= 0xFFFF:
        parser.error("a machine type is a 16-bit number")
    with open(args.output, "wb") as out:
        out.write(image(machine))
    return 0


if __name__ == "__main__":
    sys.exit(main())
