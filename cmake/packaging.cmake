# What `cmake --install` lays out, for the tarball and the .deb alike: the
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

# tools/release packs the .deb from this install, with the manual pages
# (tools/man-page), the Debian changelog, lintian's overrides and
# packaging/debian-control.in added.

# The manual pages are written from the programs' --help and the README's
# tables: the test checks that they agree and that man shows them cleanly.
if(MORVANTE_TESTS)
  find_program(MORVANTE_PYTHON3 python3)
  find_program(MORVANTE_MAN man)
  if(MORVANTE_PYTHON3 AND MORVANTE_MAN)
    add_test(NAME manual_pages
             COMMAND ${MORVANTE_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/man-page --check
                     $<TARGET_FILE_DIR:morvante> ${CMAKE_BINARY_DIR}/man)
  endif()
  # launch.sh with programs that run and programs that cannot run here.
  add_test(NAME launch_script COMMAND sh ${CMAKE_SOURCE_DIR}/tests/packaging/launch_sh_test.sh)
endif()
