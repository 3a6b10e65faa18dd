# install.cmake -- where `cmake --install` puts the game and how `make package` wraps it in a .deb:
# Debian's games layout (a launcher in games/, the game binary under lib/games/kuvaro, its data
# under share/games/kuvaro), a manual page, the copyright file and changelog, a desktop entry,
# AppStream metadata and an icon drawn from the game's title picture. Only the game goes in: the
# tools and tests stay in the build tree.
include(GNUInstallDirs)

# Every path below is relative to the prefix: the launcher finds the game and the data from where
# it lies, one level under the prefix.
set(KUVARO_LAUNCHER_DIR games)
set(KUVARO_GAME_DIR lib/games/kuvaro)
set(KUVARO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/kuvaro)
set(KUVARO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kuvaro)
# The id software centres know the game by; the desktop entry and the metadata are named after it.
set(KUVARO_APP_ID io.github.kuvaro.Kuvaro)
set(KUVARO_MAINTAINER "The Kuvaro developers <kuvaro-devel@googlegroups.com>")

# Directories the install makes are 0755 whatever the umask of whoever builds the package (with
# umask 002 they came out 0775, which lintian warns about).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The version lives in project(); the changelog and the metadata each name it again for their
# readers, so a release that forgets one of them stops here instead of shipping two versions.
file(READ ${CMAKE_SOURCE_DIR}/debian/changelog KUVARO_CHANGELOG_TOP LIMIT 200)
string(REGEX MATCH "^[^\n]*" KUVARO_CHANGELOG_TOP "${KUVARO_CHANGELOG_TOP}")
if(NOT KUVARO_CHANGELOG_TOP MATCHES "^kuvaro \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog: its newest entry is \"${KUVARO_CHANGELOG_TOP}\", but the "
                      "project's version is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
file(READ ${CMAKE_SOURCE_DIR}/packaging/${KUVARO_APP_ID}.metainfo.xml KUVARO_METAINFO)
if(NOT KUVARO_METAINFO MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "packaging/${KUVARO_APP_ID}.metainfo.xml: no <release> for version "
                      "${PROJECT_VERSION}: add one with its date under <releases>")
endif()

install(TARGETS kuvaro RUNTIME DESTINATION ${KUVARO_GAME_DIR})

# The data folder the build makes from assets/, file by file: a crashlog.txt that `make play` left
# in build/data stays behind.
set(KUVARO_BUILT_DATA ${CMAKE_BINARY_DIR}/data)
install(FILES ${KUVARO_BUILT_DATA}/fnt/fnt5.ssp DESTINATION ${KUVARO_DATA_DIR}/fnt)
install(FILES ${KUVARO_BUILT_DATA}/bg/bg.ssp DESTINATION ${KUVARO_DATA_DIR}/bg)
install(FILES ${KUVARO_BUILT_DATA}/chars/char01.sch DESTINATION ${KUVARO_DATA_DIR}/chars)
install(FILES ${KUVARO_BUILT_DATA}/mus/menu.ogg ${KUVARO_BUILT_DATA}/mus/start.ogg
        DESTINATION ${KUVARO_DATA_DIR}/mus)

# The launcher knows the layout above relative to the prefix it is installed under.
configure_file(${CMAKE_SOURCE_DIR}/packaging/kuvaro-launcher.in ${CMAKE_BINARY_DIR}/packaging/kuvaro @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kuvaro DESTINATION ${KUVARO_LAUNCHER_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KUVARO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KUVARO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog go in gzipped at the highest level and without a time stamp or
# name in the header, as Debian asks, so two builds of the same sources give the same bytes.
find_program(KUVARO_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kuvaro.6.in ${CMAKE_BINARY_DIR}/packaging/kuvaro.6 @ONLY)
set(KUVARO_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/kuvaro.6.gz)
set(KUVARO_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${KUVARO_MAN_PAGE} ${KUVARO_CHANGELOG}
  COMMAND sh -c "${KUVARO_GZIP} -9nc \"$1\" >\"$2\" && ${KUVARO_GZIP} -9nc \"$3\" >\"$4\""
          sh ${CMAKE_BINARY_DIR}/packaging/kuvaro.6 ${KUVARO_MAN_PAGE}
          ${CMAKE_SOURCE_DIR}/debian/changelog ${KUVARO_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/kuvaro.6 ${CMAKE_SOURCE_DIR}/debian/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${KUVARO_MAN_PAGE} ${KUVARO_CHANGELOG})
install(FILES ${KUVARO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KUVARO_CHANGELOG} ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${KUVARO_DOC_DIR})

# The icon: fighter 1 from the title picture, cut out of a kuvaro-data render of it at its own
# size (96x96) and at half size, box-filtered, so the pixel art stays sharp.
find_program(KUVARO_CONVERT convert)
if(KUVARO_CONVERT)
  set(ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
  add_custom_command(
    OUTPUT ${ICON_DIR}/96/kuvaro.png ${ICON_DIR}/48/kuvaro.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_DIR}/96 ${ICON_DIR}/48
    COMMAND kuvaro-data render ${KUVARO_BUILT_DATA}/bg/bg.ssp 0 0 0 0 0 ${ICON_DIR}/title.png
    COMMAND ${KUVARO_CONVERT} ${ICON_DIR}/title.png -crop 96x96+40+100 +repage ${ICON_DIR}/96/kuvaro.png
    COMMAND ${KUVARO_CONVERT} ${ICON_DIR}/96/kuvaro.png -scale 50% ${ICON_DIR}/48/kuvaro.png
    DEPENDS kuvaro-data ${KUVARO_BUILT_DATA}/bg/bg.ssp
    COMMENT "Drawing the desktop icon from the title picture"
    VERBATIM)
  add_custom_target(icon ALL DEPENDS ${ICON_DIR}/96/kuvaro.png ${ICON_DIR}/48/kuvaro.png)
  add_dependencies(icon content)
  install(FILES ${ICON_DIR}/96/kuvaro.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/96x96/apps)
  install(FILES ${ICON_DIR}/48/kuvaro.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
else()
  message(WARNING "ImageMagick's convert was not found: the install will have no desktop icon "
                  "(scripts/install-deps installs imagemagick)")
endif()

# `make package`: a .deb for Debian 12 and its relatives.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kuvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KUVARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kuvaro/kuvaro)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-on-one karate fighting game")
# The extended description, under the summary that CPack puts first; each line under 80 columns
# (CPack indents it by one).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Two karateka face each other in 30-second rounds. Two players share one\n\
keyboard, or one player fights the computer and both belts rise through\n\
eight colours every third round won.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# What the game binary links, as dpkg-shlibdeps finds it on Debian 12. libsdl1.2debian is SDL 1.2
# itself or sdl12-compat's libsdl1.2-compat-shim, which provides it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 6), libsdl1.2debian (>= 1.2.15), libvorbisfile3 (>= 1.1.2)")
set(CPACK_STRIP_FILES TRUE)
include(CPack)
