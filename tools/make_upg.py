#!/usr/bin/env python3
"""Writes Calder LX9 firmware files (.UPG), valid or broken on purpose.

A firmware file is a 32-byte header and L data bytes; numbers are little-endian:
  0   8  a tag (not examined by the printer or the program)
  8   4  L, the data length: the file size minus 32
  12  4  checksum: the sum of the L data bytes, 32 bits, wrapping
  16  6  version text: "I" (or "i"), a digit, four more characters ("I01000")
  22  10 zero
  32  L  data (pseudo-random from --seed, so every file has a checksum worth checking)

Examples:
  make_upg.py new.upg --version I01100 --size 256K
  make_upg.py broken.upg --version I01100 --size 4096 --break wrong-checksum
  make_upg.py short.upg --break too-short --size 31
  make_upg.py --batch files.txt     one file per line: OUTPUT [options], as above

--size is the whole file in bytes (suffixes K and M, 1024-based); at least 32 unless the
file is too short on purpose. Broken files (--break):
  too-short       only --size bytes (default 31) of a header, nothing more
  wrong-length    the length field is one less than the data
  wrong-checksum  the checksum field is one more than the sum
  bad-version     the version text starts with "X" (or give --version yourself: any text
                  of up to six characters is written as it is, padded with spaces)
  length-beyond   the length field claims 4096 bytes more than the file holds
"""
import argparse
import random
import shlex
import struct
import sys

HEADER = 32
BREAKS = ("too-short", "wrong-length", "wrong-checksum", "bad-version", "length-beyond")


def parse_size(text):
    factor = 1
    if text[-1:] in ("K", "k"):
        factor, text = 1024, text[:-1]
    elif text[-1:] in ("M", "m"):
        factor, text = 1024 * 1024, text[:-1]
    try:
        value = int(text) * factor
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a size: {text!r}")
    if value < 0 or value >= 1 << 32:
        raise argparse.ArgumentTypeError("sizes go from 0 to 4 GiB - 1")
    return value


def firmware_file(version, size, seed, broken=None):
    """The bytes of one file."""
    if broken == "too-short":
        return random.Random(seed).randbytes(size)
    if size < HEADER:
        raise ValueError(f"a firmware file has at least {HEADER} bytes (use --break too-short)")
    text = version.encode("latin-1")
    if len(text) > 6:
        raise ValueError("the version text has at most six characters")
    if broken == "bad-version" and text[:1] in (b"I", b"i") and text[1:2].isdigit():
        text = b"X" + text[1:]
    text = text.ljust(6, b" ")

    length = size - HEADER
    data = bytearray(random.Random(seed).randbytes(length))
    if length:
        data[-1] = data[-1] or 1  # a shorter length field must change the sum
    checksum = sum(data) & 0xFFFFFFFF
    if broken == "wrong-length":
        if length == 0:
            raise ValueError("wrong-length needs data to be shorter than (size above 32)")
        length -= 1
    elif broken == "length-beyond":
        length += 4096
    elif broken == "wrong-checksum":
        checksum = (checksum + 1) & 0xFFFFFFFF
    header = b"LX9FW\0\0\0" + struct.pack("<II", length, checksum) + text + bytes(10)
    return header + bytes(data)


def main(argv):
    if len(argv) == 2 and argv[0] == "--batch":
        with open(argv[1]) as lines:
            for line in lines:
                if line.strip() and not line.lstrip().startswith("#"):
                    main(shlex.split(line))
        return 0
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", help="the .UPG file to write")
    parser.add_argument("--version", default="I01000", help="version text (default I01000)")
    parser.add_argument("--size", type=parse_size, help="whole file in bytes (default 4096; too-short: 31)")
    parser.add_argument("--seed", type=int, default=9, help="seed of the data bytes (default 9)")
    parser.add_argument("--break", dest="broken", choices=BREAKS, help="write a broken file of this kind")
    args = parser.parse_args(argv)
    size = args.size if args.size is not None else (31 if args.broken == "too-short" else 4096)
    try:
        content = firmware_file(args.version, size, args.seed, args.broken)
    except ValueError as error:
        parser.error(str(error))
    with open(args.output, "wb") as out:
        out.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
