# The Debian package: elec-worklist_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME elec-worklist)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The elec-worklist developers <maintainers@elec-worklist.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Electrical room maintenance work list (전기실 작업 목록)")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A Korean-language desktop tool for the staff of a site's electrical room: pick
building, floor, room, item and count, file the job in the complaint record and
the work pool, move jobs to the work selection and back, reset, and open the
print dialog. Nothing is saved.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from the binary, and with Qt's libraries come the X11 platform plugin, the
# print support and the ibus input method (all in libqt6gui6 and libqt6printsupport6 on
# Debian 12). Loaded without linking: the Korean font and Korean texts for Qt's dialogs. The
# Wayland plugin is recommended only: on a Wayland session Qt falls back to X11 without it.
# qt6-qpa-plugins holds only the VNC and touch plugins, which the program never loads.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-hangul | fcitx5-hangul, fcitx5-frontend-qt6")
set(CPACK_STRIP_FILES ON)
include(CPack)
