# Install rules, the manual from its template, and the Windows .zip (debian/ makes the .deb).
include(GNUInstallDirs)

# The manual in English where man looks first, and in Romanian where it looks for a Romanian
# locale (Debian Policy 12.1); the build's folder holds them as an install would.
configure_file(man/interclasare.1.in interclasare.1 @ONLY)
configure_file(man/ro/interclasare.1.in ro/interclasare.1 @ONLY)

if(NOT WIN32)
  # The Debian package is made from debian/ by these same rules; debhelper compresses the manual.
  install(TARGETS interclasare RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compiler's notes in .comment say nothing a user needs; Debian's own tools drop them.
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/interclasare\")")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/interclasare.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ro/interclasare.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/ro/man1)
  install(FILES LICENSE LICENSE-UNICODE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
  return()
endif()

# A folder to unpack anywhere: the program, a README of its own in Windows' terms, the news and
# the licences, with Windows line ends, and the manual as a page any browser opens.
foreach(text packaging/README-windows.txt:README.txt NEWS:NEWS.txt LICENSE:LICENSE.txt
             LICENSE-UNICODE:LICENSE-UNICODE.txt)
  string(REPLACE ":" ";" text ${text})
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${from} content)
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${to} "${content}")
endforeach()
# The Romanian manual with its Windows section first, before the dialogue's terminal rules it overrides;
# mandoc puts its own style sheet in the page.
file(READ ${CMAKE_CURRENT_BINARY_DIR}/ro/interclasare.1 manual)
string(REGEX MATCH "\n\\.SH WINDOWS\n.*\n\\.SH RAPORTAREA" windows_section "${manual}")
string(REGEX REPLACE "\n\\.SH RAPORTAREA$" "" windows_section "${windows_section}")
string(REPLACE "${windows_section}" "" manual "${manual}")
string(REPLACE "\n.SH OPTIUNI\n" "${windows_section}\n.SH OPTIUNI\n" manual "${manual}")
if(NOT windows_section OR NOT manual MATCHES "\n\\.SH WINDOWS\n.*\n\\.SH OPTIUNI\n")
  message(FATAL_ERROR "the manual's WINDOWS section was not moved first")
endif()
# Windows has no man to open the English page with, and cmd runs none of the POSIX example:
# the WINDOWS section gives it in cmd's words.
string(REGEX REPLACE "\n\\.PP\nAceeasi pagina, in engleza, este\n\\.BR \"man [^\n]*\n" "\n" manual
                     "${manual}")
string(REGEX REPLACE "\n\\.SH EXEMPLU\n.*\n\\.SH RAPORTAREA" "\n.SH RAPORTAREA" manual "${manual}")
if(manual MATCHES "man \\\\-L" OR manual MATCHES "\n\\.SH EXEMPLU\n")
  message(FATAL_ERROR "the manual's POSIX example or its English page's command is still there")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/interclasare-windows.1 "${manual}")
find_program(MANDOC mandoc REQUIRED)
add_custom_command(OUTPUT interclasare.html
                   COMMAND ${MANDOC} -T html interclasare-windows.1 > interclasare.html
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/interclasare-windows.1)
add_custom_target(manual_html ALL DEPENDS interclasare.html)
install(TARGETS interclasare RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/NEWS.txt
              ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE-UNICODE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/interclasare.html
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
