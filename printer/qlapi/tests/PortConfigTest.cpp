// QLAPI.ini parsing (portable part of QLAPI.DLL, tested natively).
#include "PortConfig.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qlapi {
namespace {

const char* const kIni =
    "; endpoints of the printers\r\n"
    "[Options]\r\nAnswerTimeoutMs=1500\r\nConnectTimeoutMs=nonsense\r\n"
    "[Ports]\r\n"
    "LX9NET:=network 127.0.0.1 16100 17100\r\n"
    "lx9usb: = local 127.0.0.1 17101\r\n"
    "BROKEN:=network 127.0.0.1 16100\r\n"
    "[Other]\r\nOTHER:=local 127.0.0.1 1\r\n";

struct PortCase {
    const char* port;
    bool found;
    bool network;
    int snmp, link;
};

class PortLookup : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortLookup, FindsTheEndpoint) {
    const PortCase& c = GetParam();
    const auto endpoint = FindPort(kIni, c.port);
    ASSERT_EQ(endpoint.has_value(), c.found);
    if (!endpoint) return;
    EXPECT_EQ(endpoint->network, c.network);
    EXPECT_EQ(endpoint->host, "127.0.0.1");
    EXPECT_EQ(endpoint->snmpPort, c.snmp);
    EXPECT_EQ(endpoint->linkPort, c.link);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortLookup, ::testing::Values(
    PortCase{"LX9NET:", true, true, 16100, 17100},
    PortCase{"LX9USB:", true, false, 0, 17101},     // names compare without case
    PortCase{"BROKEN:", false, false, 0, 0},       // network needs two ports
    PortCase{"OTHER:", false, false, 0, 0},        // other section
    PortCase{"LX9NET", false, false, 0, 0}
), [](const auto& p) {
    std::string name = std::to_string(p.index) + "_";
    for (char c : std::string(p.param.port)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(PortOptions, ReadsValidNumbersOnly) {
    const QlConfig config = ReadOptions(kIni);
    EXPECT_EQ(config.answerTimeoutMs, 1500);
    EXPECT_EQ(config.connectTimeoutMs, 2000);
}

TEST(PortEndpoint, RejectsBadPorts) {
    PortEndpoint endpoint;
    EXPECT_FALSE(ParseEndpoint("local 127.0.0.1 0", endpoint));
    EXPECT_FALSE(ParseEndpoint("local 127.0.0.1 70000", endpoint));
    EXPECT_FALSE(ParseEndpoint("serial COM1 9600", endpoint));
    EXPECT_TRUE(ParseEndpoint("NETWORK localhost 1 2", endpoint));
}

}  // namespace
}  // namespace qlapi
