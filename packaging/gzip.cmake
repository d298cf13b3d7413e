# Compresses IN into OUT the way Debian wants it: best compression, no name, no time stamp.
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "${GZIP} ${IN} failed")
endif()
