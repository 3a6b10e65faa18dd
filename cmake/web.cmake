# web.cmake -- the browser build, configured with Emscripten (emcmake): the game's library, the sound
# library on stb_vorbis with no decoder thread, and platform/web, linked into kuvaro.js and
# kuvaro.wasm with the built data folder preloaded as kuvaro.data, beside the page (index.html and
# kuvaro-page.js). The data comes from a desktop build, whose tools make it from assets/.
set(KUVARO_WEB_DATA "" CACHE PATH "The built data folder of a desktop build (build/data)")
set(KUVARO_WEB_OUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page and the files it loads go")
if(NOT EXISTS ${KUVARO_WEB_DATA}/chars/char01.sch)
  message(FATAL_ERROR "KUVARO_WEB_DATA (${KUVARO_WEB_DATA}) holds no built data folder: build the "
                      "desktop build first (make build) and name its data folder")
endif()

# The browser platform: SDL's calls over the page's canvas, keys and clock, the sound library's
# output through Web Audio, and the test hook, which reads kuvaro-sim's key scripts and writes its
# trace lines.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
add_library(platform_web STATIC ${WEB_SOURCES} ${CMAKE_SOURCE_DIR}/tools/kuvaro-sim/script.cpp
            ${CMAKE_SOURCE_DIR}/tools/common/trace_line.cpp)
target_include_directories(platform_web PRIVATE ${CMAKE_SOURCE_DIR}/tools/kuvaro-sim
                           ${CMAKE_SOURCE_DIR}/tools/common)
target_link_libraries(platform_web PUBLIC kuvaro_core keyboard rgb565)
target_compile_options(platform_web PRIVATE ${KUVARO_WARNINGS})

# The page's files sit beside what the link makes, with the desktop build's 48x48 icon as the tab's.
set(WEB_PAGE_FILES ${CMAKE_SOURCE_DIR}/platform/web/index.html ${CMAKE_SOURCE_DIR}/platform/web/kuvaro-page.js)
get_filename_component(WEB_DESKTOP_BUILD ${KUVARO_WEB_DATA} DIRECTORY)
set(WEB_ICON ${WEB_DESKTOP_BUILD}/packaging/icons/48/kuvaro.png)

# Only what the game reads goes into the page's file system: no crash log left over from a desktop run.
set(WEB_PRELOAD)
foreach(part fnt/fnt5.ssp bg/bg.ssp chars/char01.sch mus/menu.ogg mus/start.ogg)
  # SHELL: keeps the repeated flag, which CMake would otherwise fold into one.
  list(APPEND WEB_PRELOAD "SHELL:--preload-file ${KUVARO_WEB_DATA}/${part}@/${part}")
endforeach()

add_executable(kuvaro ${CMAKE_SOURCE_DIR}/platform/sdlmain/sdlmain.cpp)
target_link_libraries(kuvaro PRIVATE kuvaro_core platform_web)
target_compile_options(kuvaro PRIVATE ${KUVARO_WARNINGS})
set_target_properties(kuvaro PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KUVARO_WEB_OUT})
target_link_options(kuvaro PRIVATE
  # The game's waits become sleeps that hand the page its turn. Only direct calls lead there (the
  # frame clock, the title's and menu's waits), so indirect calls need no instrumenting.
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
  # The game ends (4. EXIT, or a start-up failure) and the page says so.
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  # The game answers SDL's calls itself (platform/web): Emscripten's own SDL stays out.
  -sUSE_SDL=0
  -sEXPORTED_RUNTIME_METHODS=FS
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  ${WEB_PRELOAD})
set_property(TARGET kuvaro APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_FILES})

foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(TARGET kuvaro POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${KUVARO_WEB_OUT}/${name})
endforeach()
if(EXISTS ${WEB_ICON})
  add_custom_command(TARGET kuvaro POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_ICON} ${KUVARO_WEB_OUT}/kuvaro-icon.png)
else()
  message(WARNING "${WEB_ICON} is missing (the desktop build draws it with ImageMagick): the page has no icon")
endif()

# The data readers' tests again, compiled for WebAssembly, whose size_t and pointers are 32 bits
# wide, so that the readers' size checks are seen to hold there too; make test-web runs them under
# node. GoogleTest comes as source with Debian's libgtest-dev. Emscripten's JavaScript cannot fetch
# its .wasm by path under node, hence one file with the module inside.
set(GTEST_SOURCE /usr/src/googletest/googletest)
add_library(gtest_wasm32 STATIC ${GTEST_SOURCE}/src/gtest-all.cc ${GTEST_SOURCE}/src/gtest_main.cc)
target_include_directories(gtest_wasm32 SYSTEM PUBLIC ${GTEST_SOURCE}/include PRIVATE ${GTEST_SOURCE})
set(DATA_TESTS ${CMAKE_SOURCE_DIR}/tests/data)
add_executable(test_data_wasm32 ${DATA_TESTS}/sprite_pack_test.cpp ${DATA_TESTS}/character_test.cpp
  ${DATA_TESTS}/record_table_test.cpp ${DATA_TESTS}/data_reader_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/test_support.cpp)
target_include_directories(test_data_wasm32 PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${DATA_TESTS})
target_link_libraries(test_data_wasm32 PRIVATE kuvaro_core rgb565 fsound_output_none gtest_wasm32)
target_compile_options(test_data_wasm32 PRIVATE ${KUVARO_WARNINGS})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test_data_wasm32.scratch)
target_compile_definitions(test_data_wasm32 PRIVATE KUVARO_BIN_DIR="${CMAKE_BINARY_DIR}/test_data_wasm32.scratch"
  KUVARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(test_data_wasm32 PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=node -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
