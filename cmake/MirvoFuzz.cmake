# Fuzz targets for every reader of outside input.
#
#   mirvo_add_fuzz_target(<name> [SOURCES <more sources>...] [LIBS <libraries>...])
#
# <name>'s target is tests/fuzz/<name>_fuzz.cpp: it defines LLVMFuzzerTestOneInput (and may define
# LLVMFuzzerInitialize); its seed corpus, small and kept in the repository, is tests/fuzz/corpus/<name>/.
# - With the tests (the normal build): fuzz_replay_<name>, the target with a plain driver, and the CTest
#   test fuzz_replay.<name>, which runs every file of the corpus once. No second compiler is needed.
# - With MIRVO_FUZZ=ON (clang only, scripts/fuzz.sh): fuzz_<name>, a libFuzzer program. Everything is then
#   built with -fsanitize=fuzzer-no-link,address,undefined, so the libraries under test are instrumented.

option(MIRVO_FUZZ "Build the libFuzzer programs (clang only; see scripts/fuzz.sh)" OFF)

if(MIRVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIRVO_FUZZ needs clang, e.g. -DCMAKE_CXX_COMPILER=clang++-14 (scripts/fuzz.sh does this)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(mirvo_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  set(target_source ${PROJECT_SOURCE_DIR}/tests/fuzz/${name}_fuzz.cpp)
  set(corpus ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(NOT EXISTS ${target_source})
    message(FATAL_ERROR "mirvo_add_fuzz_target(${name}): ${target_source} is missing")
  endif()
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "mirvo_add_fuzz_target(${name}): the seed corpus ${corpus} is missing")
  endif()

  if(MIRVO_FUZZ)
    add_executable(fuzz_${name} ${target_source} ${arg_SOURCES})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
    target_link_libraries(fuzz_${name} PRIVATE ${arg_LIBS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()

  if(MIRVO_BUILD_TESTS)
    if(NOT TARGET mirvo_fuzz_replay)
      add_library(mirvo_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
    endif()
    add_executable(fuzz_replay_${name} ${target_source} ${arg_SOURCES})
    target_include_directories(fuzz_replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
    target_link_libraries(fuzz_replay_${name} PRIVATE mirvo_fuzz_replay ${arg_LIBS})
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
