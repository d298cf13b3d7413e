# Installs the build into PREFIX and checks that every file lands where a desktop looks for
# it, and nothing else is installed.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
    bin/elec-worklist
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/128x128/apps/${APP_ID}.png
    share/icons/hicolor/32x32/apps/${APP_ID}.png
    share/icons/hicolor/64x64/apps/${APP_ID}.png
    share/metainfo/${APP_ID}.metainfo.xml
    share/doc/elec-worklist/changelog.gz
    share/doc/elec-worklist/copyright
    share/man/man1/elec-worklist.1.gz)
if(LINTIAN_OVERRIDE)
    list(APPEND expected share/lintian/overrides/elec-worklist)
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND test -x ${PREFIX}/bin/elec-worklist RESULT_VARIABLE not_executable)
if(not_executable)
    message(FATAL_ERROR "bin/elec-worklist is not executable")
endif()

# A PNG's width and height stand at bytes 16 to 23.
foreach(size 32 64 128)
    file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png header
         OFFSET 16 LIMIT 8 HEX)
    math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    if(NOT header STREQUAL "${zeros}${digits}${zeros}${digits}")
        message(FATAL_ERROR "the ${size}x${size} icon has the header ${header}")
    endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=elec-worklist")
    message(FATAL_ERROR "desktop entry runs '${exec}'")
endif()
