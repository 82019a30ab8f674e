# Puts the browser app's site together (run with cmake -P at build time): the page, the
# compiled app, the art, the icons rendered from the app's icon, and a service worker that
# lists every file with a version taken from their contents.
# In: SOURCE_DIR (the checkout), BUILD_JS (the compiled ronda.js, ronda.wasm beside it),
#     SITE (the folder to fill), RSVG (rsvg-convert), OPTIPNG (optipng, or empty),
#     QR_JS (the pass-it-on view's QR code maker, loaded by the page when the view opens),
#     TERSER and CLEANCSS (the script's and the style's minifiers, or empty).
cmake_minimum_required(VERSION 3.22)
set(shell ${SOURCE_DIR}/src/platform/web/shell)
get_filename_component(build_dir ${BUILD_JS} DIRECTORY)

# Start from nothing, so art that was removed from the checkout leaves the site too.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/assets ${SITE}/icons)
file(COPY ${shell}/manifest.webmanifest ${shell}/start.js ${BUILD_JS}
     ${build_dir}/ronda.wasm ${QR_JS} DESTINATION ${SITE})
# The page's script in a function of its own: nothing of it is a global but window.ronda
# (which it sets itself), so every name can be shortened and what nothing calls dropped, and
# no other script of the page (the QR code maker) can clash with a name of it.
file(READ ${SITE}/ronda.js glue)
file(WRITE ${SITE}/ronda.js "(function(){\n${glue}\n})();\n")
if(TERSER)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                          ${TERSER} ${SITE}/ronda.js --compress passes=2 --mangle -o ${SITE}/ronda.js
                  RESULT_VARIABLE minified)
  if(NOT minified EQUAL 0)
    message(WARNING "terser could not minify ronda.js; it ships as emcc wrote it")
    file(COPY ${BUILD_JS} DESTINATION ${SITE})
  endif()
endif()

# The page's policy allows its one inline style by hash: sha256, base64, of the exact text.
function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" n)
  set(b64 "")
  set(i 0)
  while(i LESS n)
    # Three bytes (six hex digits) at a time; the last group may be short.
    math(EXPR left "${n} - ${i}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${i} ${left} group)
    math(EXPR pad "(6 - ${left}) / 2")
    string(REPEAT "00" ${pad} zeros)
    string(APPEND group "${zeros}")
    math(EXPR v "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR c "(${v} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${c} 1 ch)
      string(APPEND b64 "${ch}")
    endforeach()
    if(pad GREATER 0)
      string(LENGTH "${b64}" l)
      math(EXPR keep "${l} - ${pad}")
      string(SUBSTRING "${b64}" 0 ${keep} b64)
      string(REPEAT "=" ${pad} eq)
      string(APPEND b64 "${eq}")
    endif()
    math(EXPR i "${i} + 6")
  endwhile()
  set(${out} "${b64}" PARENT_SCOPE)
endfunction()
file(READ ${shell}/index.html page)
string(FIND "${page}" "<style>" style_at)
string(FIND "${page}" "</style>" style_end)
if(style_at LESS 0 OR style_end LESS style_at)
  message(FATAL_ERROR "index.html has no <style> block to allow")
endif()
math(EXPR style_at "${style_at} + 7")
math(EXPR style_len "${style_end} - ${style_at}")
string(SUBSTRING "${page}" ${style_at} ${style_len} style)
# The style and the page without their comments: they are for the sources' readers, and the
# page is the first thing a phone downloads.
string(REGEX REPLACE "<!--[^>]*-->\n?" "" page "${page}")
if(CLEANCSS)
  file(WRITE ${build_dir}/page-style.css "${style}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                          ${CLEANCSS} -O1 ${build_dir}/page-style.css
                  OUTPUT_VARIABLE small RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND small)
    string(REPLACE "${style}" "${small}" page "${page}")
    set(style "${small}")
  else()
    message(WARNING "cleancss could not minify the page's style; it ships as written")
  endif()
endif()
string(SHA256 style_hex "${style}")
hex_to_base64(${style_hex} STYLE_HASH)
string(REPLACE "@STYLE_HASH@" "${STYLE_HASH}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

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

# The cache list: the start URL (the page itself), then every other file the app itself
# uses; the version changes with any byte of them, or of the install icons. Those stay out of
# the list: only a browser installing the app fetches them, when it does, so a first visit does
# not spend on them what it needs for the app.
set(files manifest.webmanifest start.js ronda.js ronda.wasm qr.js icons/icon.svg)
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
foreach(f icons/icon-192.png icons/icon-512.png)
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests "${f} ${d}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES ${quoted})
configure_file(${shell}/sw.js.in ${SITE}/sw.js @ONLY)

# The page's start and the worker without their comments and with short names: they come
# with every first visit too.
if(TERSER)
  foreach(f start.js sw.js)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                            ${TERSER} ${SITE}/${f} --compress --mangle --format quote_style=1
                            -o ${SITE}/${f}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "terser could not minify ${f}")
    endif()
  endforeach()
endif()
