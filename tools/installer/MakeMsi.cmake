# Makes the Windows Installer package (.msi) from a complete program folder with wixl
# (Debian's wixl, of msitools), and signs it when a certificate is given. Run as a script
# by the build and by the signing check:
#   cmake -DPROGRAM_DIR=... -DOUT_FILE=....msi -DVERSION=x.y.z -DICON=... -DWORK_DIR=...
#         [-DCERT=... -DKEY=... -DPASSWORD_FILE=... -DTIMESTAMP_URL=...] -P MakeMsi.cmake
foreach(required PROGRAM_DIR OUT_FILE VERSION ICON WORK_DIR)
  if(NOT ${required})
    message(FATAL_ERROR "MakeMsi.cmake: ${required} is not given")
  endif()
endforeach()
find_program(WIXL wixl)
if(NOT WIXL)
  message(FATAL_ERROR "wixl not found: run tools/setup.sh")
endif()
find_program(PYTHON3 python3 REQUIRED)
set(here ${CMAKE_CURRENT_LIST_DIR})

file(MAKE_DIRECTORY ${WORK_DIR})
set(wxs ${WORK_DIR}/Trelwick2.wxs)
execute_process(COMMAND ${PYTHON3} ${here}/make_wxs.py ${PROGRAM_DIR} ${ICON} ${VERSION} ${wxs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package source could not be written")
endif()
file(REMOVE ${OUT_FILE})
execute_process(COMMAND ${WIXL} -a x64 -o ${OUT_FILE} ${wxs} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUT_FILE})
  message(FATAL_ERROR "wixl failed")
endif()
if(CERT)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${OUT_FILE} -DCERT=${CERT} -DKEY=${KEY} -DPASSWORD_FILE=${PASSWORD_FILE}
                          -DTIMESTAMP_URL=${TIMESTAMP_URL} -P ${here}/../../cmake/Sign.cmake
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the package could not be signed")
  endif()
endif()
