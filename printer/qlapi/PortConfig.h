// QLAPI.ini beside the library: where each spooler port's printer listens.
//
//   [Ports]
//   LX9NET:=network 127.0.0.1 <snmp-port> <link-port>
//   LX9USB:=local 127.0.0.1 <link-port>
//   [Options]
//   ConnectTimeoutMs=2000
//   AnswerTimeoutMs=3000
//
// Portable text handling only; the library reads the file and hands the text in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qlapi {

struct PortEndpoint {
    bool network = false;   // network: SNMP channel (kind 4) plus the link; local: the link only
    std::string host;
    int snmpPort = 0;
    int linkPort = 0;
};

struct QlConfig {
    int connectTimeoutMs = 2000;
    int answerTimeoutMs = 3000;
};

bool ParseEndpoint(std::string_view value, PortEndpoint& endpoint);
// Looks the port up in the [Ports] section (names compared without regard to case).
std::optional<PortEndpoint> FindPort(std::string_view iniText, std::string_view portName);
QlConfig ReadOptions(std::string_view iniText);

}  // namespace qlapi
