# Builds the Debian package into OUT and checks its control fields and its files; DEB is the
# file it should make for ARCH.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${log}")
endif()
if(NOT EXISTS ${DEB})
    file(GLOB made ${OUT}/*.deb)
    message(FATAL_ERROR "no ${DEB}; made: ${made}")
endif()

function(field name out)
    execute_process(COMMAND dpkg-deb -f ${DEB} ${name} OUTPUT_VARIABLE value
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
function(expect what value pattern)
    if(NOT value MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: '${value}' does not match '${pattern}'")
    endif()
endfunction()

field(Package package)
expect(Package "${package}" "^elec-worklist$")
field(Version version)
expect(Version "${version}" "^${VERSION}$")
field(Architecture architecture)
expect(Architecture "${architecture}" "^${ARCH}$")
field(Maintainer maintainer)
expect(Maintainer "${maintainer}" "^The elec-worklist developers <.+>$")
field(Description description)
expect(Description "${description}" "전기실 작업 목록")
# A native package's changelog names the version it ships.
execute_process(COMMAND dpkg-parsechangelog -l ${CHANGELOG} -S Version OUTPUT_VARIABLE logged
                OUTPUT_STRIP_TRAILING_WHITESPACE)
expect("changelog version" "${logged}" "^${VERSION}$")
field(Depends depends)
# Debian 13 renamed some libraries for 64-bit time (libqt6core6t64): the names come from the
# built binary, through dpkg-shlibdeps.
foreach(dependency libqt6widgets6 libqt6printsupport6 libqt6gui6 "libqt6core6(t64)?" libc6
                   libstdc\\+\\+6 fonts-nanum qt6-translations-l10n)
    expect(Depends "${depends}" "(^|, )${dependency}( |,|$)")
endforeach()
# Debian 12's qt6-qpa-plugins holds only the VNC and touch plugins; X11's is in libqt6gui6.
if(depends MATCHES "qt6-qpa-plugins")
    message(FATAL_ERROR "Depends names qt6-qpa-plugins, which the program never loads: ${depends}")
endif()
field(Recommends recommends)
expect(Recommends "${recommends}" "^qt6-wayland$")

execute_process(COMMAND dpkg-deb -c ${DEB} OUTPUT_VARIABLE listing)
foreach(path ./usr/bin/elec-worklist ./usr/share/applications/${APP_ID}.desktop
             ./usr/share/metainfo/${APP_ID}.metainfo.xml
             ./usr/share/icons/hicolor/32x32/apps/${APP_ID}.png
             ./usr/share/icons/hicolor/64x64/apps/${APP_ID}.png
             ./usr/share/icons/hicolor/128x128/apps/${APP_ID}.png
             ./usr/share/doc/elec-worklist/copyright ./usr/share/doc/elec-worklist/changelog.gz
             ./usr/share/man/man1/elec-worklist.1.gz)
    string(FIND "${listing}" " ${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${path} is not in the package:\n${listing}")
    endif()
endforeach()
# The override for the home page AppStream 1.0 asks for, only where it asks (see
# packaging/CMakeLists.txt).
string(FIND "${listing}" " ./usr/share/lintian/overrides/elec-worklist\n" override)
if(LINTIAN_OVERRIDE AND override EQUAL -1)
    message(FATAL_ERROR "the lintian override is missing:\n${listing}")
elseif(NOT LINTIAN_OVERRIDE AND NOT override EQUAL -1)
    message(FATAL_ERROR "a lintian override with nothing to override:\n${listing}")
endif()
