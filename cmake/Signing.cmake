# Code signing of what the Windows build ships. Given a code-signing certificate, the
# programs (Trelwick2.exe, Trelwick2c.exe), the libraries (QLAPI.DLL, QSSET32.DLL) in the
# program folder, the setup program with its uninstaller, and the .msi are signed with it
# (cmake/Sign.cmake, osslsigncode); without one nothing is signed.
#   cmake --preset windows -DTRELWICK_SIGN_CERT=/path/cert.pem -DTRELWICK_SIGN_KEY=/path/key.pem
#   cmake --preset windows -DTRELWICK_SIGN_CERT=/path/bundle.pfx -DTRELWICK_SIGN_PASSWORD_FILE=/path/pass
set(TRELWICK_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate: PEM (with TRELWICK_SIGN_KEY) or PKCS#12 (.pfx, .p12); empty signs nothing")
set(TRELWICK_SIGN_KEY "" CACHE FILEPATH "Private key (PEM) of a PEM code-signing certificate")
set(TRELWICK_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the key's password, if it has one")
set(TRELWICK_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamping server (optional)")
set(TRELWICK_SIGN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/Sign.cmake)

# The command that signs FILE in place, in `var` (empty when there is no certificate).
function(trelwick_sign_command var file)
  if(NOT TRELWICK_SIGN_CERT)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set(${var} ${CMAKE_COMMAND} -DFILE=${file} -DCERT=${TRELWICK_SIGN_CERT} -DKEY=${TRELWICK_SIGN_KEY}
      -DPASSWORD_FILE=${TRELWICK_SIGN_PASSWORD_FILE} -DTIMESTAMP_URL=${TRELWICK_SIGN_TIMESTAMP_URL}
      -P ${TRELWICK_SIGN_SCRIPT} PARENT_SCOPE)
endfunction()

# Signs a program target's file after each link (the target must be of this directory).
function(trelwick_sign_target target)
  trelwick_sign_command(command $<TARGET_FILE:${target}>)
  if(command)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${command} VERBATIM)
  endif()
endfunction()
