# Signs one file in place (Authenticode, SHA-256) with osslsigncode: a program, a library,
# the setup program or the .msi. Run as a script:
#   cmake -DFILE=F -DCERT=cert.pem -DKEY=key.pem [-DPASSWORD_FILE=P] [-DTIMESTAMP_URL=U] -P Sign.cmake
#   cmake -DFILE=F -DCERT=bundle.pfx [-DPASSWORD_FILE=P] [-DTIMESTAMP_URL=U] -P Sign.cmake
# A CERT ending in .pfx or .p12 is a PKCS#12 bundle with its key; otherwise CERT and KEY
# are PEM files. The file is replaced only by a complete signed copy.
foreach(required FILE CERT)
  if(NOT ${required})
    message(FATAL_ERROR "Sign.cmake: ${required} is not given")
  endif()
endforeach()
find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "osslsigncode not found: run tools/setup.sh")
endif()

set(args sign -h sha256 -n "Trelwick 2")
if(CERT MATCHES "\\.(pfx|p12|PFX|P12)$")
  list(APPEND args -pkcs12 ${CERT})
else()
  if(NOT KEY)
    message(FATAL_ERROR "Sign.cmake: a PEM certificate needs its KEY")
  endif()
  list(APPEND args -certs ${CERT} -key ${KEY})
endif()
if(PASSWORD_FILE)
  list(APPEND args -readpass ${PASSWORD_FILE})
endif()
if(TIMESTAMP_URL)
  list(APPEND args -ts ${TIMESTAMP_URL})
endif()

file(REMOVE ${FILE}.signed)
execute_process(COMMAND ${OSSLSIGNCODE} ${args} -in ${FILE} -out ${FILE}.signed
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${FILE}.signed)
  file(REMOVE ${FILE}.signed)
  message(FATAL_ERROR "signing ${FILE} failed:\n${output}")
endif()
file(RENAME ${FILE}.signed ${FILE})
