// Prints the SNMP tunnel packet the command channel sends for a command, as a hex dump
// that text2pcap reads ("0000 30 36 ..."), so a decoder no one here wrote can judge it.
//   tunnel_packet_dump <community> <command bytes in hex>
#include <cstdio>
#include <string>
#include <vector>

#include "link/CommandChannel.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tunnel_packet_dump <community> <hex command>\n");
        return 2;
    }
    const std::string hex = argv[2];
    std::vector<unsigned char> command;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        command.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    unsigned char packet[256];
    const std::size_t length =
        trelwick::BuildTunnelPacket(argv[1], command.data(), command.size(), packet, sizeof packet);
    if (length == 0) return 1;
    std::printf("0000");
    for (std::size_t i = 0; i < length; ++i) std::printf(" %02x", packet[i]);
    std::printf("\n");
    return 0;
}
