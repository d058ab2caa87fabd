# Sourced by the project's scripts: one Wine prefix inside the build folder, quiet and
# without install prompts. Needs TRELWICK_ROOT (the checkout).
: "${TRELWICK_ROOT:?}"
export WINEPREFIX="${WINEPREFIX:-$TRELWICK_ROOT/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
# Debian's /usr/bin/wine wrapper wants the 32-bit loader; the 64-bit one is what we use.
WINE_BIN="$(command -v wine64 || command -v wine || true)"
if [ -x /usr/lib/wine/wine64 ]; then
  WINE_BIN=/usr/lib/wine/wine64
  export WINELOADER=$WINE_BIN
fi
export WINE_BIN WINE=$WINE_BIN

# Creates the prefix once (under a virtual display when there is none) and turns off
# the crash dialog, which would otherwise wait for a user.
wine_prefix_init() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$WINEPREFIX"
  if [ -n "${DISPLAY:-}" ]; then
    timeout 300 "$WINE_BIN" wineboot --init >/dev/null 2>&1
  else
    timeout 300 xvfb-run -a "$WINE_BIN" wineboot --init >/dev/null 2>&1
  fi
  timeout 60 "$WINE_BIN" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # Nothing of the boot may outlive it: a desktop process left running would keep the
  # display it started on, and windows of later programs would never show.
  wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
  return 0
}

# Ends every Wine process of the prefix.
wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
