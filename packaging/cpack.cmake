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
# Libraries come from the binary; the rest the program needs without linking it: the Korean
# font, Qt's platform plugins (X11, offscreen) and Qt's translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus-hangul | fcitx5-hangul")
set(CPACK_STRIP_FILES ON)
include(CPack)
