// Byte streams as the program builds them, for the tests.
#pragma once

#include "Bytes.h"
#include "lx9/CommandGuards.h"
#include "FirmwareImage.h"

#include <initializer_list>
#include <string>

namespace lx9::test {

// Joins the parts in order; an empty list gives an empty byte string.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Spaces are dropped, so hex may be written in groups, as RegistrationCommand does.
inline Bytes Hex(const std::string& hex) {
    Bytes out;
    std::string clean;
    for (char c : hex)
        if (c != ' ') clean.push_back(c);
    FromHex(clean, out);
    return out;
}

inline const Bytes kEnter = Hex("1B401B285208000052454D4F544531");
inline const Bytes kExit = Hex("1B000000");
inline const Bytes kEndOfJob = Hex("0D0A0C1B40");

// Two letters, the parameter count as a 16-bit little-endian value, then the parameters; e.g. "VI"
// with two bytes yields letters, 02 00, then the two bytes.
inline Bytes Command(const std::string& letters, const Bytes& params) {
    Bytes out(letters.begin(), letters.end());
    AppendLe16(out, static_cast<std::uint16_t>(params.size()));
    out.insert(out.end(), params.begin(), params.end());
    return out;
}

// `guard` must point at five readable bytes; the value byte follows them.
inline Bytes EscBar(std::uint8_t value, const std::uint8_t* guard = kEscBarGuard) {
    Bytes out = Hex("1B7C010600");
    out.insert(out.end(), guard, guard + 5);
    out.push_back(value);
    return out;
}

// `guard` must point at five readable bytes.
inline Bytes FirmwareHeader(const std::uint8_t* guard = kFirmwareGuard) {
    Bytes out = Hex("1B7D010500");
    out.insert(out.end(), guard, guard + 5);
    return out;
}

// Registration of a slot (0-based) with a name, as the custom paper pages build it.
inline Bytes RegistrationCommand(int slot, const std::string& name, std::uint8_t mediaCode) {
    // The command is 107 bytes: 11 of header and leading record bytes, 64 of 0xFF, two zeros and
    // 30 spaces for the name.
    Bytes cmd = Hex("4558670000000000 1B0000");
    cmd.insert(cmd.end(), 64, 0xFF);
    cmd.push_back(0);
    cmd.push_back(0);
    cmd.insert(cmd.end(), 30, ' ');
    cmd[9] = static_cast<std::uint8_t>(slot + 1);
    cmd[9 + 19] = 3;                 // platen gap
    cmd[9 + 22] = cmd[9 + 23] = 121; // paper feed +20
    cmd[9 + 44] = mediaCode;
    cmd[9 + 65] = 1;
    // The name fills bytes 77 to 106; longer names are cut at 30 characters and shorter ones stay
    // padded with spaces.
    for (std::size_t i = 0; i < name.size() && i < 30; ++i) cmd[77 + i] = static_cast<std::uint8_t>(name[i]);
    return cmd;
}

}  // namespace lx9::test
