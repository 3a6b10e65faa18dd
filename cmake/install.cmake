# install.cmake -- where `cmake --install` puts the game and how `make package` wraps it in a .deb:
# the game binary under lib/kuvaro, its data under share/kuvaro, a launcher in bin that runs it in
# a folder of the player's own, a desktop entry and an icon drawn from the game's title picture.
# Only the game goes in: the tools and tests stay in the build tree.
include(GNUInstallDirs)

set(KUVARO_GAME_DIR lib/kuvaro)
set(KUVARO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kuvaro)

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
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kuvaro DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kuvaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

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
set(CPACK_PACKAGE_CONTACT "Kuvaro developers <kuvaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-on-one karate fighting game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two karateka face each other in 30-second rounds. Two players share one keyboard, or one\nplayer fights the computer and both belts rise through eight colours every third round won.")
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
