# The QR code maker of the pass-it-on view (qrcode-generator, pinned by package-lock.json),
# fetched with npm into the build tree and minified with Debian's terser, keeping its
# copyright lines. Run with cmake -P at build time.
# In: VENDOR (this folder), WORK (a folder of the build tree), OUT (the qr.js to write),
#     NPM (npm), TERSER (terser, or empty: the library is then copied as it comes).
cmake_minimum_required(VERSION 3.22)
file(MAKE_DIRECTORY ${WORK})
file(COPY ${VENDOR}/package.json ${VENDOR}/package-lock.json DESTINATION ${WORK})
set(lib ${WORK}/node_modules/qrcode-generator/dist/qrcode.js)
set(stamp ${WORK}/node_modules/.package-lock.json)
if(NOT EXISTS ${lib} OR NOT EXISTS ${stamp} OR ${VENDOR}/package-lock.json IS_NEWER_THAN ${stamp})
  execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${lib})
    message(FATAL_ERROR "npm could not fetch qrcode-generator into ${WORK}")
  endif()
endif()
if(TERSER)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
                          ${TERSER} ${lib} --compress --mangle --comments "/Copyright|license/i"
                          --output ${OUT}.part
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "terser could not minify ${lib}")
  endif()
  file(RENAME ${OUT}.part ${OUT})
else()
  configure_file(${lib} ${OUT} COPYONLY)
endif()
