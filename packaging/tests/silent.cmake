# Runs COMMAND on FILE and fails on a non-zero exit or on anything it prints.
execute_process(COMMAND ${COMMAND} ${FILE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${COMMAND} ${FILE}:\n${out}")
endif()
