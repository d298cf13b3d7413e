# Configures SOURCE into DIR the way a packager builds the program: without tests, and with
# every test and benchmark library hidden, so that needing one of them fails here.
file(REMOVE_RECURSE ${DIR})
set(hidden)
foreach(package GTest rapidcheck benchmark Qt6Test)
    list(APPEND hidden -DCMAKE_DISABLE_FIND_PACKAGE_${package}=TRUE)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${DIR} -G ${GENERATOR}
                        -DBUILD_TESTING=OFF ${hidden}
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring without tests failed:\n${log}")
endif()

# The program and everything installed are there; no test or benchmark is.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DIR} --target help OUTPUT_VARIABLE targets)
foreach(wanted elec-worklist icons compressed_docs)
    if(NOT targets MATCHES "(^|[\n /])${wanted}[:\n ]")
        message(FATAL_ERROR "no target ${wanted} without tests:\n${targets}")
    endif()
endforeach()
foreach(unwanted worklist_tests form_driver adapters_test icon_check operations_bench)
    if(targets MATCHES "(^|[\n /])${unwanted}[:\n ]")
        message(FATAL_ERROR "target ${unwanted} is configured without tests")
    endif()
endforeach()
file(REMOVE_RECURSE ${DIR})
