# Install rules, the manual from its template, and the packages: a .deb, or a Windows .zip.
include(GNUInstallDirs)

set(INTERCLASARE_MAINTAINER "Placeholder Maintainer <set-INTERCLASARE_MAINTAINER@example.invalid>"
    CACHE STRING "The package's maintainer, as \"Name <address>\": whoever publishes it")

configure_file(interclasare.1.in interclasare.1 @ONLY)

if(WIN32)
  # A folder to unpack anywhere: the program, a README of its own in Windows' terms and the
  # licence, with Windows line ends, and the manual as a page any browser opens.
  foreach(text packaging/README-windows.txt LICENSE)
    file(READ ${text} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    get_filename_component(name ${text} NAME)
    string(REPLACE "README-windows" "README" name ${name})
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name} "${content}")
  endforeach()
  find_program(MANDOC mandoc REQUIRED)
  add_custom_command(OUTPUT interclasare.html
                     COMMAND ${MANDOC} -T html -O style=none interclasare.1 > interclasare.html
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/interclasare.1)
  add_custom_target(manual_html ALL DEPENDS interclasare.html)
  install(TARGETS interclasare RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE
                ${CMAKE_CURRENT_BINARY_DIR}/interclasare.html DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  # Debian wants the manual and the changelog compressed, without a time stamp in the gzip.
  execute_process(COMMAND date -u -d ${INTERCLASARE_DATE} "+%a, %d %b %Y 00:00:00 +0000"
                  OUTPUT_VARIABLE INTERCLASARE_RFC2822_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(packaging/changelog.in changelog @ONLY)
  find_program(GZIP gzip REQUIRED)
  foreach(file interclasare.1 changelog)
    add_custom_command(OUTPUT ${file}.gz
                       COMMAND ${GZIP} -9n -c ${file} > ${file}.gz
                       DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${file})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS interclasare.1.gz changelog.gz)

  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/interclasare)
  install(TARGETS interclasare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compiler's notes in .comment say nothing a user needs; Debian's own tools drop them.
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/interclasare\")")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/interclasare.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${INTERCLASARE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded at a terminal for line editing; without it the answers are read plainly.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libedit2)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "interclasare asks, in Romanian, for the names of two text files of whole
numbers in non-decreasing order and of an output file, and writes every
number of both inputs to the output in non-decreasing order, one per line,
flushing after every line. Memory does not grow with the size of the files.
Every failure is reported on one line and ends the run with status 1; an
output that is one of the inputs is refused unchanged.")
set(CPACK_STRIP_FILES ON)

# Two packages of one commit are the same bytes: file dates are the last commit's, unless the
# packager gives SOURCE_DATE_EPOCH.
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                OUTPUT_VARIABLE INTERCLASARE_COMMIT_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)
if(INTERCLASARE_COMMIT_EPOCH)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CPackDates.cmake
       "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
       "  set(ENV{SOURCE_DATE_EPOCH} ${INTERCLASARE_COMMIT_EPOCH})\n"
       "endif()\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackDates.cmake)
endif()
include(CPack)
