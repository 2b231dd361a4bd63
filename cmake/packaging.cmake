# What `cmake --install` lays out and the .deb that CPack makes from it: the
# programs in games/, the door's shared files in share/morvante (morvante
# --setup copies them into a door directory), the documents in share/doc.
# Installing never touches a door directory.
set(MORVANTE_SHARE_DIR share/morvante)
set(MORVANTE_DOC_DIR share/doc/morvante)

install(TARGETS morvante morboard RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/screens/ DESTINATION ${MORVANTE_SHARE_DIR}/screens
        FILES_MATCHING PATTERN "*.ANS" PATTERN "*.ASC" PATTERN "*.AVT" PATTERN "*.RIP"
        PATTERN "samples" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/docs/samples/MORVANTE.CFG ${CMAKE_SOURCE_DIR}/docs/samples/MORBOARD.CFG
        ${CMAKE_SOURCE_DIR}/screens/samples/ADOPTED.ANS DESTINATION ${MORVANTE_SHARE_DIR}/samples)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/launch.sh DESTINATION ${MORVANTE_SHARE_DIR})

# The sysop's pages: every docs/*.md but the code map, and the BBS pages.
file(GLOB morvante_doc_pages ${CMAKE_SOURCE_DIR}/docs/*.md)
list(FILTER morvante_doc_pages EXCLUDE REGEX "/CODE-MAP\\.md$")
install(FILES ${morvante_doc_pages} ${CMAKE_SOURCE_DIR}/packaging/README.TXT
        ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${MORVANTE_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/bbs DESTINATION ${MORVANTE_DOC_DIR})

# Debian wants the changelog compressed with no time stamp in it.
find_program(MORVANTE_GZIP gzip)
if(MORVANTE_GZIP)
  set(morvante_changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(OUTPUT ${morvante_changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${MORVANTE_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/CHANGELOG > ${morvante_changelog_gz}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/CHANGELOG VERBATIM)
  add_custom_target(morvante_changelog ALL DEPENDS ${morvante_changelog_gz})
  install(FILES ${morvante_changelog_gz} DESTINATION ${MORVANTE_DOC_DIR})
endif()

if(NOT MORVANTE_DEB_ARCH)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE MORVANTE_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvante)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pellmark Software <support@pellmark-software.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solitaire door game for BBS callers")
# CPack puts the summary first and indents every line of this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Morvante's Solitaire is a door for Linux BBSes that start native doors with a
drop file (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF and others). Callers clear a
tableau of sixteen cards against a timer; several nodes share the monthly and
all-time score lists. morboard writes ANSI, plain-text and RIPscrip score
bulletins. Run 'morvante --setup DIR' to make a door directory from the
installed files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MORVANTE_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# libstdc++ and libgcc are linked in by the release toolchains; glibc is the
# only library left. tools/release reads this floor and fails a build that needs
# a newer glibc symbol: with GCC 12's static libstdc++ it comes from arc4random
# (std::random_device, 2.36) and the unwinder's _dl_find_object (2.35).
set(MORVANTE_GLIBC_FLOOR 2.36)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${MORVANTE_GLIBC_FLOOR})")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
