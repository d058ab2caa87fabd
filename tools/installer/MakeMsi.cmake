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
find_program(MSIBUILD msibuild)
find_program(MSIINFO msiinfo)
if(NOT MSIBUILD OR NOT MSIINFO)
  message(FATAL_ERROR "msibuild or msiinfo not found: run tools/setup.sh")
endif()
find_program(PYTHON3 python3 REQUIRED)
set(here ${CMAKE_CURRENT_LIST_DIR})
include(${here}/Product.cmake)

file(MAKE_DIRECTORY ${WORK_DIR})
set(wxs ${WORK_DIR}/Trelwick2.wxs)
execute_process(COMMAND ${PYTHON3} ${here}/make_wxs.py ${PROGRAM_DIR} ${ICON} ${VERSION} ${TRELWICK_MSI_UPGRADE_CODE}
                        ${TRELWICK_SETUP_UNINSTALL_KEY} ${wxs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package source could not be written")
endif()
file(REMOVE ${OUT_FILE})
execute_process(COMMAND ${WIXL} -a x64 -o ${OUT_FILE} ${wxs} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUT_FILE})
  message(FATAL_ERROR "wixl failed")
endif()

# The row of the versions a package replaces must include its own version, so that a
# rebuild of the same version replaces the installed one instead of landing beside it.
# wixl 0.101 drops IncludeMaximum: the row is written again with both bounds included
# (256 + 512; Attributes is a key column, so by DELETE and INSERT). Then the whole table is
# checked: the replaced versions up to this one, and the newer ones only detected.
execute_process(COMMAND ${MSIBUILD} ${OUT_FILE}
                  -q "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
                  -q "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('${TRELWICK_MSI_UPGRADE_CODE}', '0.0.0', '${VERSION}', 768, 'WIX_UPGRADE_DETECTED')"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the Upgrade table could not be written")
endif()
execute_process(COMMAND ${MSIINFO} export ${OUT_FILE} Upgrade OUTPUT_VARIABLE table RESULT_VARIABLE result)
string(REGEX MATCHALL "[^\n]+" rows "${table}")
list(FILTER rows INCLUDE REGEX "^\\{")
list(SORT rows)
set(expected "${TRELWICK_MSI_UPGRADE_CODE}\t0.0.0\t${VERSION}\t\t768\t\tWIX_UPGRADE_DETECTED"
             "${TRELWICK_MSI_UPGRADE_CODE}\t${VERSION}\t\t\t2\t\tWIX_DOWNGRADE_DETECTED")
list(SORT expected)
if(NOT result EQUAL 0 OR NOT rows STREQUAL expected)
  message(FATAL_ERROR "the package's Upgrade table is not the intended one:\n${table}")
endif()

if(CERT)
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${OUT_FILE} -DCERT=${CERT} -DKEY=${KEY} -DPASSWORD_FILE=${PASSWORD_FILE}
                          -DTIMESTAMP_URL=${TIMESTAMP_URL} -P ${here}/../../cmake/Sign.cmake
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the package could not be signed")
  endif()
endif()
