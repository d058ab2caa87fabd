#!/usr/bin/env bash
# The tunnel packet as Wireshark's SNMP dissector reads it: version 1, the community
# string, a GetRequest, and the object identifier that carries the command.
# Usage: snmp_decode.sh <tunnel_packet_dump>
set -euo pipefail
dump=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {  # community, command hex, expected identifier
  "$dump" "$1" "$2" >"$work/packet.txt"
  text2pcap -q -u 40000,161 "$work/packet.txt" "$work/packet.pcap" >/dev/null 2>&1
  tshark -r "$work/packet.pcap" -V -o snmp.display_oid:TRUE 2>/dev/null >"$work/decoded.txt"
  for expected in "version: version-1 (0)" "community: $1" "get-request" "request-id: 1" "$3" "Value (Null)"; do
    grep -qF -- "$expected" "$work/decoded.txt" || {
      echo "FAIL: '$expected' not in the decoded packet for $2:"; cat "$work/decoded.txt"; exit 1; }
  done
  echo "ok   $2 decodes as an SNMPv1 GetRequest of $3"
}

# "VI" 02 00 01 00: count 6 -> payload 9, 8, 0, 6, then the command.
check qorvex 564902000100 "1.3.6.1.4.1.7321.1.2.2.40.1.1.2.9.8.0.6.86.73.2.0.1.0"
# A byte of 0xE8 travels as the arc 232 (0x81 0x68 in the identifier).
check qorvex 4558070001000000e80100 "1.3.6.1.4.1.7321.1.2.2.40.1.1.2.14.8.0.11.69.88.7.0.1.0.0.0.232.1.0"
check shop-floor 564902000100 "1.3.6.1.4.1.7321.1.2.2.40.1.1.2.9.8.0.6.86.73.2.0.1.0"
