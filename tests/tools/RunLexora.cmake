# Runs lexora as people do (through the emulator in the Windows build) and checks its exit code,
# its message and, when given, the file it wrote against the expected one.
# -DPROGRAM=lexora [-DEMULATOR=...] -DARGS=a|b|... -DEXIT=0|fail [-DMESSAGE=regex]
# [-DOUTPUT=file written -DEXPECTED=file]
string(REPLACE "|" ";" ARGS "${ARGS}")
if(OUTPUT)
  file(REMOVE "${OUTPUT}")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" ${ARGS}
                RESULT_VARIABLE nExit OUTPUT_VARIABLE strOut ERROR_VARIABLE strErr)
if(EXIT STREQUAL "fail")
  if(NOT nExit MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "expected a failure exit code, got '${nExit}'\n${strErr}")
  endif()
elseif(NOT nExit STREQUAL "${EXIT}")
  message(FATAL_ERROR "expected exit code ${EXIT}, got '${nExit}'\n${strErr}")
endif()
if(MESSAGE AND NOT strErr MATCHES "${MESSAGE}")
  message(FATAL_ERROR "expected a message matching '${MESSAGE}', got:\n${strErr}")
endif()
if(OUTPUT)
  file(READ "${OUTPUT}" strActual)
  file(READ "${EXPECTED}" strExpected)
  if(NOT strActual STREQUAL strExpected)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}:\n${strActual}")
  endif()
endif()
