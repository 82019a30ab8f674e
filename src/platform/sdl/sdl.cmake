# The desktop app: SDL2 for the window, input and sound, SDL2_ttf and fontconfig for the
# system's fonts, SDL2_image for the SVG art.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RONDA_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image fontconfig)
# GIO reads the desktop's wish for less motion (GSettings), which softens the buzzer's flash.
pkg_check_modules(RONDA_GIO REQUIRED IMPORTED_TARGET gio-2.0)

set(RONDA_SDL_DIR ${CMAKE_CURRENT_LIST_DIR})
# The painting on its own, so the tests can hold it against a full repaint without the app.
add_library(ronda_sdl_paint STATIC
  ${RONDA_SDL_DIR}/font_lookup.cpp
  ${RONDA_SDL_DIR}/fonts.cpp
  ${RONDA_SDL_DIR}/images.cpp
  ${RONDA_SDL_DIR}/painter.cpp)
target_link_libraries(ronda_sdl_paint PUBLIC ronda_platform PkgConfig::RONDA_SDL)
add_executable(ronda
  ${CMAKE_SOURCE_DIR}/src/app/desktop_main.cpp
  ${RONDA_SDL_DIR}/audio.cpp
  ${RONDA_SDL_DIR}/desktop.cpp
  ${RONDA_SDL_DIR}/keyboard.cpp
  ${RONDA_SDL_DIR}/motion.cpp
  ${RONDA_SDL_DIR}/services.cpp)
target_link_libraries(ronda PRIVATE ronda_game ronda_sdl_paint PkgConfig::RONDA_SDL PkgConfig::RONDA_GIO)
# Run from the build tree, the app reads the art straight from the sources.
target_compile_definitions(ronda PRIVATE RONDA_ASSET_DIR="${CMAKE_SOURCE_DIR}/assets"
                                         RONDA_BUILD_DIR="$<TARGET_FILE_DIR:ronda>")

include(GNUInstallDirs)
# A game: Debian keeps games' programs in games/ (on every user's PATH there).
install(TARGETS ronda RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ronda/assets
        FILES_MATCHING PATTERN "*.svg")
install(FILES ${RONDA_SDL_DIR}/ronda.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ronda.svg)
include(${RONDA_SDL_DIR}/package/package.cmake)
