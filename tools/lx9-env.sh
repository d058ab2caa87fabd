# Sourced by the project's scripts: starts virtual Calder LX9 printers and installs them
# into the Wine prefix. Needs LX9SIM (the built lx9sim) and LX9_WORK (a folder for their
# logs); the Wine prefix must exist for lx9_install. lx9_stop ends every printer started.
LX9_PIDS=()

# lx9_start NAME [lx9sim options...]: one printer on free loopback ports, logging to
# $LX9_WORK/NAME.log; returns once it listens.
lx9_start() {
  local name=$1; shift
  mkdir -p "$LX9_WORK"
  rm -f "$LX9_WORK/$name.log"
  "$LX9SIM" --log "$LX9_WORK/$name.log" "$@" &
  LX9_PIDS+=($!)
  local _
  for _ in $(seq 100); do
    grep -q '"event":"listening"' "$LX9_WORK/$name.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "lx9sim $name did not start" >&2
  return 1
}

# lx9_port NAME raw|snmp|link|control
lx9_port() {
  grep -m1 '"event":"listening"' "$LX9_WORK/$1.log" | grep -o "\"$2_port\":[0-9]*" | cut -d: -f2
}

# lx9_control NAME LINE: one line to the printer's control port; prints the answer.
lx9_control() {
  local port
  port=$(lx9_port "$1" control)
  exec 7<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '%s\n' "$2" >&7
  local answer
  IFS= read -r -t 5 answer <&7
  exec 7>&- 7<&-
  printf '%s\n' "$answer"
}

# lx9_switch NAME LINE: a switch through the control port that must be taken: fails,
# saying what the printer answered, unless it answered "ok".
lx9_switch() {
  local answer
  answer=$(lx9_control "$1" "$2")
  [ "$answer" = ok ] && return 0
  echo "the printer $1 answered '$answer' to '$2'" >&2
  return 1
}

# lx9_wait_idle NAME SECONDS: waits until the printer has nothing under way (no raw or
# link connection open, no job kept unfinished, no page being rendered); fails when that
# does not happen within SECONDS.
lx9_wait_idle() {
  local end=$((SECONDS + $2))
  until [ "$(lx9_control "$1" "idle?")" = idle ]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# lx9_install PROGRAM_DIR [lx9sim options...]: the network printer "net" and the local
# printer "local", installed as "Calder LX9 Network" and "Calder LX9 Local".
lx9_install() {
  local program=$1; shift
  lx9_start net "$@" || return 1
  lx9_start local "$@" || return 1
  QLAPI_DLL=${QLAPI_DLL:-} QSSET32_DLL=${QSSET32_DLL:-} "$TRELWICK_ROOT/tools/install-printers.sh" "$program" "$LX9SIM" \
    "$(lx9_port net raw),$(lx9_port net snmp),$(lx9_port net link)" \
    "$(lx9_port local raw),$(lx9_port local link)"
}

lx9_stop() {
  local pid
  for pid in "${LX9_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${LX9_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  LX9_PIDS=()
}
