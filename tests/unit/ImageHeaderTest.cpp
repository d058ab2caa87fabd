/*
 * Checks how ReadImageHeader sorts the start of a file into Image, Truncated, NotImage or
 * Unreadable, and how MachineName and WhyNotLoadable turn that result into text. Image builds the
 * file start in memory and Cut shortens it. Read serves those bytes through a reader callback, so
 * one table of byte arrays covers every in-memory case, and a tmpfile covers the FILE* overload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ImageHeader.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

// The start of an image: the MZ header pointing at headerOffset, where "PE\0\0" and the
// machine type stand (as a linker writes them, with room between for a stub).
Bytes Image(std::uint16_t machine, std::uint32_t headerOffset = 0x80) {
    // The buffer is at least 0x40 bytes, so the pointer at 0x3C..0x3F always fits: headerOffset
    // 0x0C gives 0x0C + 24 = 36, so 0x40 bytes, and 70000 gives 70024.
    Bytes bytes(std::max<std::size_t>(headerOffset + 24, 0x40), 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The offset is stored low byte first, so 0x80 becomes 80 00 00 00 at 0x3C.
    for (unsigned i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<unsigned char>(headerOffset >> (8 * i));
    bytes[headerOffset] = 'P';
    bytes[headerOffset + 1] = 'E';
    // Bytes headerOffset+2 and +3 stay zero to finish the four-byte signature, and the machine
    // type follows, low byte first.
    bytes[headerOffset + 4] = static_cast<unsigned char>(machine);
    bytes[headerOffset + 5] = static_cast<unsigned char>(machine >> 8);
    return bytes;
}

// Works on its own copy, so the caller's image stays whole.
Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

ImageHeader Read(const Bytes& bytes) {
    // Each call copies up to count bytes from offset and returns how many it copied: fewer near
    // the end, and 0 at or past it.
    return ReadImageHeader([&](std::uint64_t offset, unsigned char* out, std::size_t count) -> std::size_t {
        if (offset >= bytes.size()) return 0;
        const std::size_t n = std::min<std::uint64_t>(count, bytes.size() - offset);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
        return n;
    });
}

TEST(ImageHeader, MachineTypeOrWhyThereIsNone) {
    Bytes dosOnly = Image(kMachineI386);
    dosOnly[0x80] = 'N';  // an older executable format
    Bytes pointerAway = Image(kMachineAmd64);
    // With the pointer at zero, the signature check finds 'M' where 'P' belongs, which gives
    // NotImage rather than Truncated.
    pointerAway[0x3C] = 0x00;  // points at the MZ header itself
    Bytes pointerBeyond = Image(kMachineI386);
    // Together with byte 0x3F, the pointer reads 0xFF0000F0, far past the end, so the reader
    // returns 0 and the result is Truncated.
    pointerBeyond[0x3C] = 0xF0;
    pointerBeyond[0x3F] = 0xFF;
    Bytes lowerCase = Image(kMachineAmd64);
    lowerCase[0] = 'm';
    const std::string text = "QLAPI.DLL is a text file";
    struct Case {
        const char* what;
        Bytes bytes;
        ImageKind kind;
        std::uint16_t machine;
    } cases[] = {
        {"32-bit", Image(kMachineI386), ImageKind::Image, kMachineI386},
        {"64-bit", Image(kMachineAmd64), ImageKind::Image, kMachineAmd64},
        {"ARM64", Image(kMachineArm64), ImageKind::Image, kMachineArm64},
        {"headers overlapping the MZ header", Image(kMachineAmd64, 0x0C), ImageKind::Image, kMachineAmd64},
        {"headers far into the file", Image(kMachineI386, 70000), ImageKind::Image, kMachineI386},
        {"just the six bytes needed", Cut(Image(kMachineAmd64), 0x80 + 6), ImageKind::Image, kMachineAmd64},
        {"machine type cut in half", Cut(Image(kMachineAmd64), 0x80 + 5), ImageKind::Truncated, 0},
        {"signature cut", Cut(Image(kMachineAmd64), 0x80 + 2), ImageKind::Truncated, 0},
        {"ends where the headers should start", Cut(Image(kMachineAmd64), 0x80), ImageKind::Truncated, 0},
        {"ends inside the MZ header", Cut(Image(kMachineAmd64), 0x3E), ImageKind::Truncated, 0},
        {"MZ alone", Cut(Image(kMachineAmd64), 2), ImageKind::Truncated, 0},
        {"pointer beyond the end", pointerBeyond, ImageKind::Truncated, 0},
        {"empty", {}, ImageKind::NotImage, 0},
        {"one byte", {'M'}, ImageKind::NotImage, 0},
        {"text", Bytes(text.begin(), text.end()), ImageKind::NotImage, 0},
        {"no MZ", lowerCase, ImageKind::NotImage, 0},
        {"MZ without PE headers", dosOnly, ImageKind::NotImage, 0},
        {"pointer to the MZ header", pointerAway, ImageKind::NotImage, 0},
    };
    // Fewer than two bytes or no upper-case MZ gives NotImage. MZ with too few bytes for the
    // pointer, or for the six bytes at it, gives Truncated. Machine must be 0 whenever kind is not
    // Image.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageHeader header = Read(c.bytes);
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.machine, c.machine);
    }
}

TEST(ImageHeader, ReadsAnOpenFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const Bytes bytes = Image(kMachineI386, 5000);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // The file is not rewound after fwrite, so this expects the reader to go to each offset
    // itself.
    const ImageHeader header = ReadImageHeader(file);
    EXPECT_EQ(header.kind, ImageKind::Image);
    EXPECT_EQ(header.machine, kMachineI386);
    std::fclose(file);
    EXPECT_EQ(ReadImageHeader(static_cast<std::FILE*>(nullptr)).kind, ImageKind::Unreadable);
}

TEST(ImageHeader, WhatTheProgramCanLoad) {
    EXPECT_EQ(MachineName(kMachineI386), "x86 (32-bit)");
    EXPECT_EQ(MachineName(kMachineAmd64), "x64 (64-bit)");
    EXPECT_EQ(MachineName(0x5032), "machine type 0x5032");
    // Chosen to differ from kProgramMachine in any build, so the mismatch message is always
    // exercised.
    const std::uint16_t other = kProgramMachine == kMachineI386 ? kMachineAmd64 : kMachineI386;
    EXPECT_EQ(WhyNotLoadable({"C:\\P\\QLAPI.DLL", ImageKind::Image, kProgramMachine}), "");
    EXPECT_EQ(WhyNotLoadable({"C:\\P\\QLAPI.DLL", ImageKind::Image, other}),
              "C:\\P\\QLAPI.DLL is built for " + MachineName(other) + "; this program is " +
                  MachineName(kProgramMachine) + " and cannot load it");
    EXPECT_EQ(WhyNotLoadable({"C:\\P\\QLAPI.DLL", ImageKind::NotImage, 0}), "C:\\P\\QLAPI.DLL is not a Windows library");
    EXPECT_NE(WhyNotLoadable({"C:\\P\\QLAPI.DLL", ImageKind::Truncated, 0}), "");
    // A file that cannot be read is left to the system to judge.
    EXPECT_EQ(WhyNotLoadable({"C:\\P\\QLAPI.DLL", ImageKind::Unreadable, 0}), "");
}

}  // namespace
}  // namespace trelwick
