# The browser build of the skyrung program: skyrung.js, skyrung.wasm, the
# thread worker and skyrung.data (the asset folder and the fonts), and one
# package of pictures drawn on the host per density (pictures-D.js, its
# loader, and pictures-D.data), laid out with the page in ${CMAKE_BINARY_DIR}/site.
set(SKYRUNG_WEB_PICTURES "" CACHE PATH "The folder made by skyrung_web_pictures (a raster cache folder per density)")
if(NOT IS_DIRECTORY "${SKYRUNG_WEB_PICTURES}")
  message(FATAL_ERROR "SKYRUNG_WEB_PICTURES must name the folder of the pictures drawn on the host")
endif()
set(site ${CMAKE_BINARY_DIR}/site)
# The densities drawn: the folders named as numbers.
file(GLOB picture_folders RELATIVE ${SKYRUNG_WEB_PICTURES} ${SKYRUNG_WEB_PICTURES}/*)
set(picture_densities "")
foreach(folder IN LISTS picture_folders)
  if(IS_DIRECTORY "${SKYRUNG_WEB_PICTURES}/${folder}" AND folder MATCHES "^[0-9]+(\\.[0-9]+)?$")
    list(APPEND picture_densities ${folder})
  endif()
endforeach()
if(NOT picture_densities)
  message(FATAL_ERROR "${SKYRUNG_WEB_PICTURES} holds no folder of pictures drawn at a density (1, 2, ...)")
endif()
list(SORT picture_densities COMPARE NATURAL)
find_file(SKYRUNG_FILE_PACKAGER file_packager.py PATHS "${EMSCRIPTEN_ROOT_PATH}/tools" /usr/share/emscripten/tools
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(picture_packages "")
foreach(density IN LISTS picture_densities)
  file(GLOB rasters ${SKYRUNG_WEB_PICTURES}/${density}/*)
  add_custom_command(OUTPUT ${site}/pictures-${density}.data ${site}/pictures-${density}.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${Python3_EXECUTABLE} ${SKYRUNG_FILE_PACKAGER} ${site}/pictures-${density}.data
            --preload ${SKYRUNG_WEB_PICTURES}/${density}@/cache/skyrung --js-output=${site}/pictures-${density}.js
    WORKING_DIRECTORY ${site}
    DEPENDS ${rasters}
    COMMENT "The pictures at density ${density}"
    VERBATIM)
  list(APPEND picture_packages ${site}/pictures-${density}.data)
endforeach()
add_custom_target(skyrung_web_picture_packages DEPENDS ${picture_packages})
add_dependencies(skyrung skyrung_web_picture_packages)
# The page is told the densities shipped (it loads the one nearest the screen's).
string(REPLACE ";" ", " SKYRUNG_WEB_PICTURE_DENSITIES "${picture_densities}")
configure_file(${CMAKE_SOURCE_DIR}/web/site/page.js ${site}/page.js @ONLY)
target_link_libraries(skyrung PRIVATE skyrung_web_sdl)
set_target_properties(skyrung PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(skyrung PRIVATE
  -sENVIRONMENT=web,worker
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  # The save writer, the asset workers and the music: threads made while the
  # page starts are taken from workers loaded before main() runs.
  -sPTHREAD_POOL_SIZE=8
  -sEXIT_RUNTIME=0
  --profiling-funcs
  # What SDL2's audio for the browser calls in Emscripten's own JavaScript.
  # (in a file: a '$' on the command line does not reach the linker whole)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  "-sEXPORTED_FUNCTIONS=['_main','_skyrung_web_back']"
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file *README.md"
  # The fonts of the texts, from Debian's fonts-dejavu-core, where the desktop finds them.
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# The page, its manifest, icon and service worker beside the program.
add_custom_command(TARGET skyrung POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/site/index.html
          ${CMAKE_SOURCE_DIR}/web/site/sw.js
          ${CMAKE_SOURCE_DIR}/web/site/manifest.webmanifest ${site}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/Icons/net.vostrel.Skyrung.svg ${site}/icon.svg
  VERBATIM)
# Emscripten's JavaScript optimiser needs acorn, which Debian keeps in
# /usr/share/nodejs (a node that is not Debian's own does not look there).
set_property(TARGET skyrung PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
