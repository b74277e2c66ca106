# Fuzz targets for every reader of outside input.
#
#   mirvo_add_fuzz_target(<name> [SOURCES <more sources>...] [LIBS <libraries>...])
#
# <name>'s target is tests/fuzz/<name>_fuzz.cpp: it defines LLVMFuzzerTestOneInput (and may define
# LLVMFuzzerInitialize); its seed corpus, small and kept in the repository, is tests/fuzz/corpus/<name>/.
# - With the tests (the normal build): fuzz_replay_<name>, the target with a plain driver, and the CTest
#   test fuzz_replay.<name>, which runs every file of the corpus once. No second compiler is needed.
# - With MIRVO_FUZZ=ON (clang only, scripts/fuzz.sh): fuzz_<name>, a libFuzzer program. Everything is then
#   built with MIRVO_FUZZ_COMPILE_FLAGS, so the libraries under test are instrumented.

option(MIRVO_FUZZ "Build the libFuzzer programs (clang only; see scripts/fuzz.sh)" OFF)

# The fuzz build's compile flags. UBSan's function-type check stays out: next to the fuzzer's coverage,
# clang 14 cannot emit that check's prologue for some coroutines ("Cannot represent a difference across
# sections"). The sanitizer build (scripts/sanitize.sh) keeps it.
set(MIRVO_FUZZ_COMPILE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

if(MIRVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MIRVO_FUZZ needs clang, e.g. -DCMAKE_CXX_COMPILER=clang++-14 (scripts/fuzz.sh does this)")
  endif()
  add_compile_options(${MIRVO_FUZZ_COMPILE_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# With the tests, where clang 14 is installed: every file of the given libraries that holds a coroutine
# is also compiled with clang 14 and the fuzz build's flags, into fuzz_flags/ beside the tests. Clang's
# code generation failed on such a file once (at every optimisation level, so this check saves the time
# of optimising and of debug info) while the project's own compiler built it, and nothing else in the
# normal build would have shown it. Only the coroutine files: a second build of the whole libraries
# would cost the test run many minutes. They compile in batches of up to eight files of one library, a
# generated file that includes them, as the test programs do: the headers and templates the files share are
# then compiled once per batch; this check only needs the code generated, not the files apart. A file given
# as ALONE (it defines a name another file of its library defines too) is a batch of its own.
function(mirvo_fuzz_compile_check)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LIBRARIES;ALONE")
  if(MIRVO_FUZZ OR NOT MIRVO_BUILD_TESTS)
    return()
  endif()
  find_program(MIRVO_CLANGXX_14 clang++-14)
  if(NOT MIRVO_CLANGXX_14)
    message(STATUS "clang++-14 not found: the coroutine files are not compiled as the fuzz build does")
    return()
  endif()
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz_flags)
  set(objects)
  foreach(library IN LISTS arg_LIBRARIES)
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    set(includes "$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>")
    set(definitions "$<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>")
    set(coroutine_files)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${source_dir}/${source})
      endif()
      if(NOT EXISTS ${source})  # generated
        continue()
      endif()
      file(STRINGS ${source} awaits REGEX "co_(await|return|yield)")
      if(awaits)
        list(APPEND coroutine_files ${source})
      endif()
    endforeach()
    list(LENGTH coroutine_files count)
    if(count EQUAL 0)
      continue()
    endif()
    list(SORT coroutine_files)
    set(alone ${coroutine_files})
    set(batched ${coroutine_files})
    if(arg_ALONE)
      list(REMOVE_ITEM batched ${arg_ALONE})
    endif()
    if(batched)
      list(REMOVE_ITEM alone ${batched})
    endif()
    set(coroutine_files ${batched})
    # The files alone first, one batch each.
    set(index 0)
    foreach(source IN LISTS alone)
      mirvo_fuzz_compile_batch(${library} ${index} ${source})
      math(EXPR index "${index} + 1")
    endforeach()
    list(LENGTH coroutine_files count)
    if(count EQUAL 0)
      continue()
    endif()
    # As even as they can be: 10 files make 5 + 5, not 8 + 2.
    math(EXPR batch_count "(${count} + 7) / 8")
    math(EXPR per_batch "(${count} + ${batch_count} - 1) / ${batch_count}")
    set(members)
    set(position 0)
    foreach(source IN LISTS coroutine_files)
      list(APPEND members ${source})
      list(LENGTH members in_batch)
      math(EXPR position "${position} + 1")
      if(in_batch EQUAL per_batch OR position EQUAL count)
        mirvo_fuzz_compile_batch(${library} ${index} ${members})
        math(EXPR index "${index} + 1")
        set(members)
      endif()
    endforeach()
  endforeach()
  add_custom_target(fuzz_flags_check ALL DEPENDS ${objects})
endfunction()

# One batch of mirvo_fuzz_compile_check: a generated file including the given files, compiled with clang 14.
# Uses batch_dir, includes and definitions of the caller and adds the object to its objects.
macro(mirvo_fuzz_compile_batch library index)
  # Relative paths, so the compiler cache shares the batch between clones.
  set(content "")
  foreach(member IN ITEMS ${ARGN})
    file(RELATIVE_PATH relative ${batch_dir} ${member})
    string(APPEND content "#include \"${relative}\"\n")
  endforeach()
  set(batch ${batch_dir}/${library}_${index}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
  set(object ${batch}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${MIRVO_CLANGXX_14} -std=c++20 -O0 -fPIC ${MIRVO_FUZZ_COMPILE_FLAGS}
            "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
            -MD -MF ${object}.d -c ${batch} -o ${object}
    DEPENDS ${batch} ${ARGN}
    DEPFILE ${object}.d
    COMMENT "Compiling ${library}'s coroutine files (batch ${index}) as the fuzz build does (clang 14)"
    COMMAND_EXPAND_LISTS VERBATIM)
  list(APPEND objects ${object})
endmacro()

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
      mirvo_test_code(mirvo_fuzz_replay)
    endif()
    add_executable(fuzz_replay_${name} ${target_source} ${arg_SOURCES})
    target_include_directories(fuzz_replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
    target_link_libraries(fuzz_replay_${name} PRIVATE mirvo_fuzz_replay ${arg_LIBS})
    mirvo_test_code(fuzz_replay_${name})
    add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
