# Script mode: a delay-load import library for one system DLL, made from the toolchain's
# import library of it. Functions of a delay-loaded DLL load it on their first call.
#   cmake -DNM=... -DDLLTOOL=... -DIMPORT=lib.a -DDLL=name.dll -DOUTPUT=lib_delay.a -P DelayImport.cmake
execute_process(COMMAND ${NM} ${IMPORT} OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
list(TRANSFORM imports REPLACE " I __imp_" "")
list(REMOVE_DUPLICATES imports)
if(NOT imports)
  message(FATAL_ERROR "no functions found in ${IMPORT}")
endif()
list(JOIN imports "\n" exports)
file(WRITE ${OUTPUT}.def "LIBRARY ${DLL}\nEXPORTS\n${exports}\n")
execute_process(COMMAND ${DLLTOOL} --input-def ${OUTPUT}.def --output-delaylib ${OUTPUT} --dllname ${DLL}
                COMMAND_ERROR_IS_FATAL ANY)
