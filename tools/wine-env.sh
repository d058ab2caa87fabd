# Sourced by the project's scripts: a Wine prefix the project made, quiet and without
# install prompts. Needs TRELWICK_ROOT (the checkout).
#
# The prefix is never one the shell brings along (an inherited WINEPREFIX is a person's
# own prefix, with their printers and settings): a test case in a lane (tools/lanes.sh)
# takes its lane's prefix and display; otherwise TRELWICK_WINEPREFIX names one on
# purpose, and by default it is the checkout's own, inside the build folder.
: "${TRELWICK_ROOT:?}"
if [ -n "${TRELWICK_LANES:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_LANES:-}" ]; then
  # CTest says "id:laneN,slots:1".
  trelwick_lane=${CTEST_RESOURCE_GROUP_0_LANES#id:}
  trelwick_lane=$TRELWICK_LANES/${trelwick_lane%%,*}
  if [ ! -s "$trelwick_lane/display" ]; then
    echo "wine-env: lane $trelwick_lane is not running (tools/lanes.sh start)" >&2
    exit 1
  fi
  # The lane's display must still be there: a case on a display that went away would
  # fail on its first window, far from the cause.
  trelwick_display=$(cat "$trelwick_lane/display")
  if ! kill -0 "$(cat "$trelwick_lane/xvfb.pid" 2>/dev/null)" 2>/dev/null || [ ! -S "/tmp/.X11-unix/X$trelwick_display" ]; then
    echo "wine-env: the display :$trelwick_display of $trelwick_lane is gone: $(tail -3 "$trelwick_lane/xvfb.log" 2>/dev/null)" >&2
    exit 1
  fi
  export WINEPREFIX="$trelwick_lane/prefix" DISPLAY=":$trelwick_display"
else
  export WINEPREFIX="${TRELWICK_WINEPREFIX:-$TRELWICK_ROOT/build/wineprefix}"
fi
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

# A Linux path as Wine's programs see it, on drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Creates the prefix once (under a virtual display when there is none), turns off the
# crash dialog, which would otherwise wait for a user, and makes top-level windows
# unmanaged (see wine_prefix_unmanaged). Fails, saying why on standard error, when any
# step of that fails; callers stop there (`wine_prefix_init || exit 1`).
#
# A prefix this function makes carries ".trelwick-making" until its last step is done,
# then ".trelwick-ready": a prefix left half-made (a wineboot killed or timed out) is
# made anew at the next call instead of being used, or copied into every lane. A prefix
# with neither mark (made by hand, or named on purpose) is used as it is.
wine_prefix_init() {
  if [ -f "$WINEPREFIX/.trelwick-making" ]; then
    echo "wine-env: $WINEPREFIX was left half-made; making it anew" >&2
    wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX" && touch "$WINEPREFIX/.trelwick-making" || { echo "wine-env: cannot make $WINEPREFIX" >&2; return 1; }
    local boot=("$WINE_BIN" wineboot --init)
    [ -n "${DISPLAY:-}" ] || boot=(xvfb-run -a "${boot[@]}")
    if ! timeout 300 "${boot[@]}" >/dev/null 2>&1; then
      echo "wine-env: wineboot failed or timed out for $WINEPREFIX" >&2
      return 1
    fi
    timeout 60 "$WINE_BIN" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
      wine_prefix_unmanaged || { echo "wine-env: cannot set the prefix's registry values" >&2; return 1; }
    # Nothing of the boot may outlive it: a desktop process left running would keep the
    # display it started on, and windows of later programs would never show. The
    # registry is on disk once wineserver has ended.
    wineserver -k >/dev/null 2>&1
    timeout 60 wineserver -w >/dev/null 2>&1
    [ -f "$WINEPREFIX/system.reg" ] && wine_prefix_is_unmanaged \
      || { echo "wine-env: $WINEPREFIX is incomplete after wineboot" >&2; return 1; }
    mv "$WINEPREFIX/.trelwick-making" "$WINEPREFIX/.trelwick-ready" || return 1
  elif ! wine_prefix_is_unmanaged; then
    # A prefix made before the value existed gets it too; wineserver saves it to
    # user.reg when it ends, after which this check is only a file read.
    wine_prefix_unmanaged || { echo "wine-env: cannot set Managed=N in $WINEPREFIX" >&2; return 1; }
  fi
  wine_prefix_fonts || { echo "wine-env: cannot copy Wine's fonts into $WINEPREFIX" >&2; return 1; }
}

# Wine's own versions of Windows' fonts (Debian's fonts-wine: Tahoma for dialogs, Marlett
# for the title bars' buttons, ...) go into the prefix's Fonts folder: this Wine build
# does not look for them in its data folder, and without them every title bar shows
# "0 1 r" for its buttons and dialogs fall back to a font Windows never uses.
wine_prefix_fonts() {
  local font fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts" || return 1
  for font in /usr/share/wine/fonts/*.ttf; do
    if [ -f "$font" ] && [ ! -f "$fonts/${font##*/}" ]; then cp "$font" "$fonts/" || return 1; fi
  done
  return 0
}

# Wine's X11 driver leaves top-level windows to the window manager by default and, when
# such a window is hidden or destroyed, waits for the manager to confirm it: with no
# window manager, as on the tests' virtual display, about 2 s for each start picture and
# message box. Managed=N lets Wine place and frame its windows itself. Wine ignores the
# value inside a virtual desktop (tools/run.sh), whose own window stays managed.
wine_prefix_unmanaged() {
  timeout 60 "$WINE_BIN" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
}

# True when the prefix's saved registry has Managed=N (wineserver saves it when it ends).
wine_prefix_is_unmanaged() {
  awk '/^\[/ { in_x11 = ($1 == "[Software\\\\Wine\\\\X11") && ($2 ~ /^Driver\]/) }
       in_x11 && $0 == "\"Managed\"=\"N\"" { found = 1 }
       END { exit !found }' "$WINEPREFIX/user.reg" 2>/dev/null
}

# Ends every Wine process of the prefix.
wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
