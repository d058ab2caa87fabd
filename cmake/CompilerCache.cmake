# Compiles through ccache when it is installed (tools/setup.sh installs it), in every
# tree: native, fuzz and the mingw-w64 Windows tree. The cache is ccache's default one
# (~/.cache/ccache, or ~/.ccache where that exists), shared by every checkout on the
# machine: paths below the checkout are made relative and the build folder is left out
# of the key, so a fresh clone (as CI makes) reuses what another checkout compiled. The
# price: the compile folder recorded in debug information may name that other checkout.
# Off with -DTRELWICK_CCACHE=OFF; a CMAKE_<LANG>_COMPILER_LAUNCHER given by the user wins.
find_program(TRELWICK_CCACHE ccache)
if(TRELWICK_CCACHE)
  set(trelwick_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${TRELWICK_CCACHE})
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${trelwick_launcher})
    endif()
  endforeach()
endif()
