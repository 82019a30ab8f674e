# Puts the browser app's site together (run with cmake -P at build time): the page, the
# compiled app, the art, the icons rendered from the app's icon, and a service worker that
# lists every file with a version taken from their contents.
# In: SOURCE_DIR (the checkout), BUILD_JS (the compiled ronda.js, ronda.wasm beside it),
#     SITE (the folder to fill), RSVG (rsvg-convert), OPTIPNG (optipng, or empty).
cmake_minimum_required(VERSION 3.22)
set(shell ${SOURCE_DIR}/src/platform/web/shell)
get_filename_component(build_dir ${BUILD_JS} DIRECTORY)

# Start from nothing, so art that was removed from the checkout leaves the site too.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/assets ${SITE}/icons)
file(COPY ${shell}/index.html ${shell}/manifest.webmanifest ${BUILD_JS} ${build_dir}/ronda.wasm
     DESTINATION ${SITE})

file(GLOB art RELATIVE ${SOURCE_DIR}/assets ${SOURCE_DIR}/assets/*.svg)
list(SORT art)
list(REMOVE_ITEM art icon.svg)
if(NOT art)
  message(FATAL_ERROR "no art in ${SOURCE_DIR}/assets")
endif()
foreach(f ${art})
  file(COPY ${SOURCE_DIR}/assets/${f} DESTINATION ${SITE}/assets)
endforeach()

set(icon ${SOURCE_DIR}/assets/icon.svg)
if(NOT EXISTS ${icon})
  message(FATAL_ERROR "the app's icon ${icon} is missing")
endif()
file(COPY ${icon} DESTINATION ${SITE}/icons)
foreach(size 192 512)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${SITE}/icons/icon-${size}.png ${icon}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not render ${icon} at ${size} px")
  endif()
  if(OPTIPNG)
    execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all ${SITE}/icons/icon-${size}.png
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(WARNING "optipng could not recompress icon-${size}.png; it stays as it was")
    endif()
  endif()
endforeach()

# The cache list: the start URL (the page itself: the worker answers any navigation with it),
# then every other file; the version changes with any byte of them.
set(files manifest.webmanifest ronda.js ronda.wasm icons/icon.svg icons/icon-192.png
          icons/icon-512.png)
foreach(f ${art})
  list(APPEND files assets/${f})
endforeach()
file(SHA256 ${SITE}/index.html d)
set(digests "index.html ${d}\n")
set(quoted "'./'")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
  string(APPEND quoted ", '${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES ${quoted})
configure_file(${shell}/sw.js.in ${SITE}/sw.js @ONLY)
