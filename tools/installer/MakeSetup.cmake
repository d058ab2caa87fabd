# Makes the setup program from a complete program folder, and signs it (and its
# uninstaller) when a certificate is given. Run as a script by the build and by the
# signing check:
#   cmake -DPROGRAM_DIR=... -DOUT_FILE=...setup.exe -DVERSION=x.y.z -DQLAPI_INI=... -DICON=...
#         -DWORK_DIR=... [-DCERT=... -DKEY=... -DPASSWORD_FILE=... -DTIMESTAMP_URL=...] -P MakeSetup.cmake
foreach(required PROGRAM_DIR OUT_FILE VERSION QLAPI_INI WORK_DIR)
  if(NOT ${required})
    message(FATAL_ERROR "MakeSetup.cmake: ${required} is not given")
  endif()
endforeach()
find_program(MAKENSIS makensis)
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: run tools/setup.sh")
endif()
set(here ${CMAKE_CURRENT_LIST_DIR})
include(${here}/Product.cmake)
set(sign_script ${here}/../../cmake/Sign.cmake)

# The file lists of Settings\ and Manual\ (install-files.nsh, uninstall-files.nsh).
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DPROGRAM_DIR=${PROGRAM_DIR} -DOUT_DIR=${WORK_DIR} -P ${here}/ListFiles.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installer's file lists could not be written")
endif()

set(defines -DVERSION=${VERSION} -DPROGRAM_DIR=${PROGRAM_DIR} -DFILE_LIST_DIR=${WORK_DIR} -DQLAPI_INI=${QLAPI_INI}
            -DOUT_FILE=${OUT_FILE} "-DUNINSTALL_KEY=${TRELWICK_SETUP_UNINSTALL_KEY}"
            -DMSI_UPGRADE_CODE=${TRELWICK_MSI_UPGRADE_CODE})
if(ICON)
  list(APPEND defines -DICON=${ICON})
endif()
if(CERT)
  # The uninstaller is written inside the setup program: makensis signs it on the way.
  list(APPEND defines -DCMAKE=${CMAKE_COMMAND} -DSIGN_SCRIPT=${sign_script} -DSIGN_CERT=${CERT}
       -DSIGN_KEY=${KEY} -DSIGN_PASSWORD_FILE=${PASSWORD_FILE} -DSIGN_TIMESTAMP_URL=${TIMESTAMP_URL})
endif()
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${defines} ${here}/Trelwick2.nsi RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed")
endif()
if(CERT)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${OUT_FILE} -DCERT=${CERT} -DKEY=${KEY} -DPASSWORD_FILE=${PASSWORD_FILE}
                          -DTIMESTAMP_URL=${TIMESTAMP_URL} -P ${sign_script}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the setup program could not be signed")
  endif()
endif()
