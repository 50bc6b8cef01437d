# Installing and packaging. `cmake --install` lays the game out as a desktop
# program; `cpack -G DEB` makes a Debian package of that layout from what is
# installed (it builds nothing itself: build the game first).
include(GNUInstallDirs)

set(SKYRUNG_APP_ID net.vostrel.Skyrung)
# Where the program goes under the prefix: bin, or games for a distribution
# that keeps games apart (Debian: /usr/games). The assets are found from it
# at ../share/skyrung either way.
set(SKYRUNG_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the installed program, under the prefix")
# Installing (and cpack) depends on nothing being built first, so that a
# package never builds the test programs; `cmake --build` makes the game.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The PNG icons of the hicolor theme, drawn from the SVG at build time.
set(SKYRUNG_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(skyrung_render_icon ${CMAKE_SOURCE_DIR}/packaging/RenderIcon.cpp)
target_link_libraries(skyrung_render_icon PRIVATE PkgConfig::RSVG PkgConfig::CAIRO)
skyrung_warnings(skyrung_render_icon)
set(skyrung_icons)
foreach(size ${SKYRUNG_ICON_SIZES})
  list(APPEND skyrung_icons ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${SKYRUNG_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${skyrung_icons}
  COMMAND skyrung_render_icon ${CMAKE_SOURCE_DIR}/assets/Icons/${SKYRUNG_APP_ID}.svg ${CMAKE_BINARY_DIR}/icons
          ${SKYRUNG_ICON_SIZES}
  DEPENDS skyrung_render_icon ${CMAKE_SOURCE_DIR}/assets/Icons/${SKYRUNG_APP_ID}.svg
  COMMENT "Drawing the PNG icons")
add_custom_target(skyrung_icons ALL DEPENDS ${skyrung_icons})
# The SVG is one of the assets: the game draws its window icon from it too.

# The build's own asset folder, beside the skyrung program, so that the
# program finds its assets from the build tree just as it does once installed.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

install(TARGETS skyrung RUNTIME DESTINATION ${SKYRUNG_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyrung
  PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SKYRUNG_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/Icons/${SKYRUNG_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NEWS DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skyrung)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SKYRUNG_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page, compressed as Debian keeps manual pages (gzip -9n: no name, no time).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/skyrung.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(CODE "execute_process(COMMAND gzip -9nf \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/skyrung.6\")")

set(CPACK_PACKAGE_NAME skyrung)
set(CPACK_PACKAGE_VENDOR "Vostrel")
set(CPACK_PACKAGE_CONTACT "Skyrung developers <skyrung@vostrel.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual tower-climbing game")
set(CPACK_PACKAGE_DESCRIPTION "Blocks fly in from the sides; jump at the right moment to land on one and
climb a floor higher, from Hell through the mine, the sewers, the forest and
the house up to the sky. Plays with the mouse, the keyboard alone or a
gamepad, in English and Russian.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vostrel.net/skyrung")
# The linked libraries come from dpkg-shlibdeps; the window, sound, text and picture libraries are opened
# when first needed (Engine/Core/LateLibrary.h), so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.26), libsdl2-mixer-2.0-0 (>= 2.6), libsdl2-ttf-2.0-0 (>= 2.20), librsvg2-2 (>= 2.54), libcairo2")
set(CPACK_GENERATOR DEB)
include(CPack)
