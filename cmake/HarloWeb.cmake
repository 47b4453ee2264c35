# The browser build: the engine, the reading layer and the page's host
# (shell/web) compiled to WebAssembly with emscripten, over the browser's
# platform back-ends (platform/web). Configured by web/build.sh with emcmake;
# zlib and FreeType come from Debian's sources built for the browser
# (web/deps.sh, found through CMAKE_PREFIX_PATH), and the CP932 table from the
# native build (HARLO_CP932_TABLE_TOOL). No PNG, fontconfig, iconv, SDL,
# FluidSynth or Qt: snapshots are the headless runner's, and the page has its
# own sound.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "HARLO_WEB builds with emscripten: configure with emcmake (web/build.sh)")
endif()
set(HARLO_CP932_TABLE_TOOL "" CACHE FILEPATH "The native build's harlo-cp932-table")
if(NOT EXISTS "${HARLO_CP932_TABLE_TOOL}")
  message(FATAL_ERROR "HARLO_CP932_TABLE_TOOL must name the native build's harlo-cp932-table")
endif()

# WebAssembly SIMD: the compiler vectorises the row loops (exact integer work),
# about a sixth of the demo's stepping time.
add_compile_options(-Wall -Wextra -O3 -msimd128)
if(HARLO_WERROR)
  add_compile_options(-Werror)
endif()
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
# Header-only: the menus' JSON.
find_path(HARLO_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Every .cpp of a folder, less the names given.
function(harlo_web_sources out folder)
  file(GLOB sources CONFIGURE_DEPENDS "${HARLO_SOURCE_ROOT}/${folder}/*.cpp")
  foreach(name IN LISTS ARGN)
    list(REMOVE_ITEM sources "${HARLO_SOURCE_ROOT}/${folder}/${name}")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

set(table "${CMAKE_BINARY_DIR}/generated/cp932_table.inc")
add_custom_command(
  OUTPUT "${table}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND "${HARLO_CP932_TABLE_TOOL}" "${table}"
  DEPENDS "${HARLO_CP932_TABLE_TOOL}"
  COMMENT "Writing the CP932 table of the native build's iconv"
  VERBATIM)

# The platform: core (less the module opening), the text renderer, the sound
# interfaces with the recording back-end, and the browser's back-ends.
harlo_web_sources(core platform/core program_module.cpp)
harlo_web_sources(text platform/text font_match.cpp)
set(audio audio.cpp audio_recording.cpp volume.cpp)
list(TRANSFORM audio PREPEND "${HARLO_SOURCE_ROOT}/platform/audio/")
harlo_web_sources(web_platform platform/web cp932_table_main.cpp)
harlo_web_sources(engine_input input)
harlo_web_sources(engine_archive archive)
harlo_web_sources(engine_script script)
harlo_web_sources(engine_save save)
harlo_web_sources(engine_gfx gfx png_file.cpp)
harlo_web_sources(engine_sound sound)
harlo_web_sources(engine_scene scene)
set(shell window_procedure.cpp window_host.cpp full_screen.cpp save_reports.cpp sharp_text.cpp game_folder.cpp)
list(TRANSFORM shell PREPEND "${HARLO_SOURCE_ROOT}/shell/")
harlo_web_sources(reader shell/reader)
harlo_web_sources(web_host shell/web)

add_executable(harlo_web ${core} ${text} ${audio} ${web_platform} ${engine_input} ${engine_archive}
               ${engine_script} ${engine_save} ${engine_gfx} ${engine_sound} ${engine_scene} ${shell} ${reader}
               ${web_host} "${table}")
target_include_directories(harlo_web PRIVATE "${HARLO_SOURCE_ROOT}" "${CMAKE_BINARY_DIR}/generated"
                                             "${CMAKE_BINARY_DIR}/web-json")
target_compile_definitions(harlo_web PRIVATE HARLO_CP932_TABLE=1
                           HARLO_INSTALLED_DEMO="/games/demo" HARLO_MODULES_FROM_PROGRAM="." _GNU_SOURCE=1)
target_link_libraries(harlo_web PRIVATE Freetype::Freetype ZLIB::ZLIB)
# nlohmann/json from the machine's headers, without the rest of /usr/include.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/web-json")
file(CREATE_LINK "${HARLO_JSON_INCLUDE}/nlohmann" "${CMAKE_BINARY_DIR}/web-json/nlohmann" SYMBOLIC)
# One module the page makes with createHarlo(); the file system with IndexedDB
# behind /data; memory grows as games need it.
target_link_options(harlo_web PRIVATE -O3 -sMODULARIZE=1 -sEXPORT_NAME=createHarlo -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFILESYSTEM=1 -lidbfs.js -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_malloc','_free']")
set_target_properties(harlo_web PROPERTIES OUTPUT_NAME "harlo" SUFFIX ".js")
