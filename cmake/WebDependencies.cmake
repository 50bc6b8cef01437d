# The browser build's libraries (Emscripten): built from Debian's source
# packages by web/deps.sh into SKYRUNG_WEB_DEPS, and given here the same target
# names the desktop build finds on the system, so the layers link alike.
set(SKYRUNG_WEB_DEPS "" CACHE PATH "The libraries built by web/deps.sh (its printed folder)")
if(NOT EXISTS "${SKYRUNG_WEB_DEPS}/done")
  message(FATAL_ERROR "SKYRUNG_WEB_DEPS must name a folder made by web/deps.sh (got '${SKYRUNG_WEB_DEPS}')")
endif()
set(web_prefix "${SKYRUNG_WEB_DEPS}/prefix")
set(web_include "${web_prefix}/include")

# Browser threads: every object is compiled for shared memory.
add_compile_options(-pthread)
add_link_options(-pthread)
# The game's errors are exceptions: Emscripten catches none unless asked.
add_compile_options(-fexceptions)
# A routine resumes the next one as a tail call (symmetric transfer): WebAssembly's
# tail calls (Chrome 112, Firefox 121, Safari 18.2 and later).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-mtail-call>)
add_link_options(-mtail-call)
# clang 14 keeps coroutines under std::experimental and says it will not for long.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
add_library(Threads::Threads INTERFACE IMPORTED)

# skyrung_web_library(TARGET FILE [INCLUDE dirs...])
function(skyrung_web_library target file)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/${file}")
  target_include_directories(${target} SYSTEM INTERFACE ${web_include} ${ARGN})
endfunction()

skyrung_web_library(SQLite::SQLite3 libsqlite3.a)
skyrung_web_library(OpenSSL::Crypto libcrypto.a)
skyrung_web_library(box2d::box2d libbox2d.a)
skyrung_web_library(SDL2::SDL2 libSDL2.a "${web_include}/SDL2")
skyrung_web_library(skyrung_web_freetype libfreetype.a)
skyrung_web_library(skyrung_web_sdl2_ttf libSDL2_ttf.a "${web_include}/SDL2")
skyrung_web_library(skyrung_web_sdl2_mixer libSDL2_mixer.a "${web_include}/SDL2")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
set(ZLIB_INCLUDE_DIR "${web_include}" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${web_prefix}/lib/libz.a" CACHE FILEPATH "" FORCE)

# The SDL2 libraries the late binding takes its functions from: in the
# browser they are linked in (there is nothing to open at run time).
add_library(skyrung_web_sdl INTERFACE)
target_link_libraries(skyrung_web_sdl INTERFACE skyrung_web_sdl2_ttf skyrung_web_sdl2_mixer
  skyrung_web_freetype SDL2::SDL2)
set(SDL2_MIXER_INCLUDE_DIRS "${web_include}/SDL2")
set(SDL2_TTF_INCLUDE_DIRS "${web_include}/SDL2")
# No librsvg or cairo: the pictures come drawn, in the raster cache made on the
# host (web/pictures.sh). The cache's entries name the host's librsvg version.
set(RSVG_INCLUDE_DIRS "")
set(CAIRO_INCLUDE_DIRS "")
set(RSVG_CFLAGS_OTHER "")
set(SKYRUNG_HOST_LIBRSVG_VERSION "" CACHE STRING "The host librsvg's version (x.y.z) the shipped rasters were drawn with")
if(NOT SKYRUNG_HOST_LIBRSVG_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "SKYRUNG_HOST_LIBRSVG_VERSION must be x.y.z (got '${SKYRUNG_HOST_LIBRSVG_VERSION}')")
endif()
add_compile_definitions(LIBRSVG_MAJOR_VERSION=${CMAKE_MATCH_1} LIBRSVG_MINOR_VERSION=${CMAKE_MATCH_2}
  LIBRSVG_MICRO_VERSION=${CMAKE_MATCH_3})
# Sources of the desktop alone; src/Engine/Web has the browser's in their place.
set(SKYRUNG_DESKTOP_ONLY_SOURCES "/Engine/Assets/SvgApi\\.cpp$")
set(SKYRUNG_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SKYRUNG_BUILD_BENCH OFF CACHE BOOL "" FORCE)
