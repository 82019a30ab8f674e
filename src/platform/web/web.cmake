# The browser app: the game compiled with Emscripten, drawing on a canvas 2D context through
# the libraries in js/ (one per concern), put together with its page, art, icons and service worker in
# ${CMAKE_BINARY_DIR}/site, ready to serve as plain files.

# Small output first: the site is what a phone downloads on its first visit. Optimised for
# size across the whole program at link time (which drops what no path reaches); no RTTI, as
# nothing asks a type its name, so no type names ship.
set(RONDA_WEB_SMALL -Oz -flto -fno-rtti)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(t ronda_platform ronda_content ronda_settings ronda_game)
    target_compile_options(${t} PRIVATE ${RONDA_WEB_SMALL})
  endforeach()
endif()

# One JS library per concern of the page; core.js holds what they share.
set(RONDA_WEB_LIBRARIES core draw input sound haptics flash storage keep wake page access share number)
set(RONDA_WEB_LIBRARY_FILES)
set(RONDA_WEB_LIBRARY_FLAGS)
foreach(lib ${RONDA_WEB_LIBRARIES})
  set(f ${CMAKE_SOURCE_DIR}/src/platform/web/js/${lib}.js)
  list(APPEND RONDA_WEB_LIBRARY_FILES ${f})
  list(APPEND RONDA_WEB_LIBRARY_FLAGS "SHELL:--js-library ${f}")
endforeach()
add_executable(ronda-web
  src/app/web_main.cpp
  src/platform/web/main_loop.cpp
  src/platform/web/painter.cpp
  src/platform/web/services.cpp)
target_link_libraries(ronda-web PRIVATE ronda_game)
set_target_properties(ronda-web PROPERTIES OUTPUT_NAME ronda SUFFIX ".js"
                                           LINK_DEPENDS "${RONDA_WEB_LIBRARY_FILES}")
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(ronda-web PRIVATE ${RONDA_WEB_SMALL})
  target_link_options(ronda-web PRIVATE -Oz -flto)
endif()
target_link_options(ronda-web PRIVATE
  ${RONDA_WEB_LIBRARY_FLAGS}
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sINCOMING_MODULE_JS_API=[]
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  -sSUPPORT_ERRNO=0
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_ronda_touch,_ronda_state,_ronda_objects,_ronda_display_changed,_ronda_access_press,_ronda_paint_whole,_ronda_prepare_sound,_ronda_start)

find_program(RONDA_RSVG rsvg-convert)
if(NOT RONDA_RSVG)
  message(FATAL_ERROR "rsvg-convert not found: scripts/install-deps.sh web installs it")
endif()

# Recompresses the icons' PNGs losslessly: they are the largest files of a first visit after the
# app itself.
find_program(RONDA_OPTIPNG optipng)
if(NOT RONDA_OPTIPNG)
  message(WARNING "optipng not found: the icons stay as rsvg-convert writes them")
  set(RONDA_OPTIPNG "")
endif()

# The pass-it-on view's QR code maker: a file of its own, fetched by the page only when the
# view first opens (and kept by the worker for offline use).
find_program(RONDA_NPM npm)
if(NOT RONDA_NPM)
  message(FATAL_ERROR "npm not found: scripts/install-deps.sh web installs it")
endif()
# Minifies the page's script (the Emscripten glue and the libraries above) and the QR code
# maker: Closure is not in Debian's Emscripten, Debian's terser is.
find_program(RONDA_TERSER terser)
if(NOT RONDA_TERSER)
  message(WARNING "terser not found: ronda.js and the QR code maker ship unminified")
  set(RONDA_TERSER "")
endif()
# Minifies the page's style (Debian's clean-css).
find_program(RONDA_CLEANCSS cleancss)
if(NOT RONDA_CLEANCSS)
  message(WARNING "cleancss not found: the page's style ships as written")
  set(RONDA_CLEANCSS "")
endif()
set(RONDA_VENDOR ${CMAKE_SOURCE_DIR}/src/platform/web/vendor)
set(RONDA_QR_JS ${CMAKE_BINARY_DIR}/vendor/qr.js)
add_custom_command(OUTPUT ${RONDA_QR_JS}
  COMMAND ${CMAKE_COMMAND} -DVENDOR=${RONDA_VENDOR} -DWORK=${CMAKE_BINARY_DIR}/vendor
          -DOUT=${RONDA_QR_JS} -DNPM=${RONDA_NPM} -DTERSER=${RONDA_TERSER}
          -P ${RONDA_VENDOR}/qr.cmake
  DEPENDS ${RONDA_VENDOR}/package.json ${RONDA_VENDOR}/package-lock.json ${RONDA_VENDOR}/qr.cmake
  COMMENT "Fetching and minifying the QR code maker")

set(RONDA_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB RONDA_WEB_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*.svg ${CMAKE_SOURCE_DIR}/src/platform/web/shell/*)
add_custom_command(OUTPUT ${RONDA_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_JS=$<TARGET_FILE:ronda-web>
          -DSITE=${RONDA_SITE} -DRSVG=${RONDA_RSVG} -DOPTIPNG=${RONDA_OPTIPNG}
          -DQR_JS=${RONDA_QR_JS}
          -DTERSER=${RONDA_TERSER} -DCLEANCSS=${RONDA_CLEANCSS}
          -P ${CMAKE_SOURCE_DIR}/src/platform/web/site.cmake
  DEPENDS ronda-web ${RONDA_WEB_INPUTS} ${RONDA_QR_JS} ${CMAKE_SOURCE_DIR}/src/platform/web/site.cmake
  COMMENT "Putting the site together in ${RONDA_SITE}")
add_custom_target(ronda-site ALL DEPENDS ${RONDA_SITE}/sw.js)
