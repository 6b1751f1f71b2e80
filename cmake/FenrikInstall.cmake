# Installation and the Debian package.
#
# `cmake --install` puts the programs, the desktop entry, the icon in its
# sizes, the AppStream data, the manual pages (English and Japanese) and the
# bash and zsh completion of fenrik-cli under the prefix; `cpack -G DEB` (see
# `make deb`) packs the same files for /usr. The manual pages are built from
# their scdoc sources, the PNG icons from the SVG with rsvg-convert.
include(GNUInstallDirs)

set(FENRIK_RELEASE_DATE 2026-12-13)
set(FENRIK_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 00:00:00 +0000")
set(FENRIK_MAINTAINER "Fenrik maintainers <maintainers@users.noreply.c-seed-3e3aa522.example>")
set(FENRIK_ICON_SIZES 16 22 24 32 48 64 128 256)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(zsh_default share/zsh/vendor-completions)
else()
  set(zsh_default share/zsh/site-functions)
endif()
set(FENRIK_ZSH_COMPLETION_DIR ${zsh_default} CACHE STRING
    "Where _fenrik-cli goes, relative to the prefix (Debian's zsh reads vendor-completions under /usr)")

# Folders the installation creates are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(dist_dir ${PROJECT_BINARY_DIR}/dist)
find_program(SCDOC scdoc)
find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)

# --- programs
if(TARGET fenrik-cli)
  install(TARGETS fenrik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET fenrik)
  install(TARGETS fenrik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# --- desktop entry, AppStream data, icons
set(FENRIK_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
configure_file(${FENRIK_DATA_DIR}/org.fenrik.fenrik.metainfo.xml.in
               ${dist_dir}/org.fenrik.fenrik.metainfo.xml @ONLY)
if(TARGET fenrik)
  install(FILES ${FENRIK_DATA_DIR}/fenrik.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${dist_dir}/org.fenrik.fenrik.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${FENRIK_DATA_DIR}/icons/fenrik.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(RSVG_CONVERT)
    set(pngs)
    foreach(size ${FENRIK_ICON_SIZES})
      set(png ${dist_dir}/icons/${size}x${size}/fenrik.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_dir}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${FENRIK_DATA_DIR}/icons/fenrik.svg
        DEPENDS ${FENRIK_DATA_DIR}/icons/fenrik.svg
        COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
      list(APPEND pngs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(fenrik_icons ALL DEPENDS ${pngs})
  else()
    message(WARNING "rsvg-convert not found (package librsvg2-bin): the PNG icons are not installed")
  endif()
endif()

# --- manual pages: docs/man/NAME[.LANG].1.scd -> share/man[/LANG]/man1/NAME.1.gz
if(SCDOC AND GZIP)
  set(pages)
  foreach(source fenrik fenrik.ja fenrik-cli fenrik-cli.ja)
    if(source MATCHES "^fenrik(\\.ja)?$" AND NOT TARGET fenrik)
      continue()
    endif()
    string(REGEX MATCH "^[^.]+" name ${source})
    string(REGEX MATCH "\\.ja$" lang ${source})
    string(REPLACE "." "/" lang "${lang}")
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${source}.1.scd ${dist_dir}/man/${source}.1.scd @ONLY)
    set(page ${dist_dir}/man${lang}/man1/${name}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_dir}/man${lang}/man1
      COMMAND sh -c "${SCDOC} < \"$1\" | ${GZIP} -9n > \"$2\"" scdoc ${dist_dir}/man/${source}.1.scd ${page}
      DEPENDS ${dist_dir}/man/${source}.1.scd
      COMMENT "Building the manual page ${name}(1)${lang}" VERBATIM)
    list(APPEND pages ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}${lang}/man1)
  endforeach()
  add_custom_target(fenrik_manpages ALL DEPENDS ${pages})
else()
  message(WARNING "scdoc or gzip not found: the manual pages are not built")
endif()

# --- shell completion of fenrik-cli
install(FILES ${PROJECT_SOURCE_DIR}/completions/fenrik-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fenrik-cli)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_fenrik-cli DESTINATION ${FENRIK_ZSH_COMPLETION_DIR})

# --- the package's documents: copyright and changelog
configure_file(${FENRIK_DATA_DIR}/debian/copyright.in ${dist_dir}/doc/copyright @ONLY)
configure_file(${FENRIK_DATA_DIR}/debian/changelog.in ${dist_dir}/doc/changelog @ONLY)
if(GZIP)
  add_custom_command(OUTPUT ${dist_dir}/doc/changelog.gz
    COMMAND ${GZIP} -9nkf ${dist_dir}/doc/changelog
    DEPENDS ${dist_dir}/doc/changelog VERBATIM)
  add_custom_target(fenrik_changelog ALL DEPENDS ${dist_dir}/doc/changelog.gz)
  install(FILES ${dist_dir}/doc/copyright ${dist_dir}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- the Debian package (cpack -G DEB)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fenrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FENRIK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics, title lists and digests of NIFTY-Serve forum logs")
set(CPACK_PACKAGE_DESCRIPTION
    "Fenrik reads the forum logs of the NIFTY-Serve online service, Shift-JIS\n"
    "text files captured while forum messages were read, and turns them into post\n"
    "statistics with rankings and graphs, title lists, thread trees, digests, a\n"
    "growing list of known user IDs and cleaned copies of logs. It comes as the\n"
    "desktop program fenrik and the batch front end fenrik-cli.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)

# --- tests of the installed files: one installation into a folder of the build
# (the fixture), then the checks that read it (in the plain build only).
if(FENRIK_TESTS AND NOT FENRIK_CHECKING_BUILD)
  set(test_prefix ${PROJECT_BINARY_DIR}/install-test)
  if(TARGET fenrik)
    set(gui 1)
  else()
    set(gui 0)
  endif()
  set(test_env "FENRIK_PREFIX=${test_prefix};FENRIK_SOURCE_DIR=${PROJECT_SOURCE_DIR};FENRIK_VERSION=${PROJECT_VERSION};FENRIK_ZSH_COMPLETION_DIR=${FENRIK_ZSH_COMPLETION_DIR};FENRIK_GUI=${gui}")
  add_test(NAME install_into_prefix
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh ${PROJECT_BINARY_DIR} ${test_prefix})
  set_tests_properties(install_into_prefix PROPERTIES FIXTURES_SETUP fenrik_installed ENVIRONMENT "${test_env}"
                       TIMEOUT 120)
  set(checks manpage_render manpage_options completion_bash completion_zsh)
  if(TARGET fenrik)
    foreach(test desktop_entry_validate desktop_metainfo_validate)
      add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/data/desktop_test.sh ${test})
    endforeach()
    list(APPEND checks desktop_entry_validate desktop_metainfo_validate)
  endif()
  foreach(test manpage_render manpage_options)
    add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/docs/man/manpage_test.sh ${test})
  endforeach()
  foreach(test completion_bash completion_zsh)
    add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/completions/completion_test.sh ${test})
  endforeach()
  set_tests_properties(${checks} PROPERTIES FIXTURES_REQUIRED fenrik_installed ENVIRONMENT "${test_env}"
                       TIMEOUT 120)
endif()
