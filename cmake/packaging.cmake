# Install rules, the manual from its template, and the Windows .zip (debian/ makes the .deb).
include(GNUInstallDirs)

configure_file(interclasare.1.in interclasare.1 @ONLY)

if(NOT WIN32)
  # The Debian package is made from debian/ by these same rules; debhelper compresses the manual.
  install(TARGETS interclasare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compiler's notes in .comment say nothing a user needs; Debian's own tools drop them.
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/interclasare\")")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/interclasare.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES LICENSE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# A folder to unpack anywhere: the program, a README of its own in Windows' terms, the news and
# the licence, with Windows line ends, and the manual as a page any browser opens.
foreach(text packaging/README-windows.txt:README.txt NEWS:NEWS.txt LICENSE:LICENSE.txt)
  string(REPLACE ":" ";" text ${text})
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${from} content)
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${to} "${content}")
endforeach()
find_program(MANDOC mandoc REQUIRED)
add_custom_command(OUTPUT interclasare.html
                   COMMAND ${MANDOC} -T html -O style=none interclasare.1 > interclasare.html
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/interclasare.1)
add_custom_target(manual_html ALL DEPENDS interclasare.html)
install(TARGETS interclasare RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/NEWS.txt
              ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/interclasare.html
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
# Two zips of one commit are the same bytes: file dates are the last commit's, unless the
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
