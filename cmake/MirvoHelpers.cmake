# Sources are collected per layer so a new file needs no CMake edit.
function(mirvo_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The test programs' own code (tests, their support libraries, the fuzz replays) compiles at -O1 in the
# README's build type instead of its -O2: a quarter less compile time, and -O1 still runs the flow analysis
# that the warnings such as -Wmaybe-uninitialized need. The libraries under test and the benchmarks keep -O2.
function(mirvo_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

function(mirvo_pch target)
  target_precompile_headers(${target} PRIVATE
    <QString> <QList> <QHash> <QObject> <QFuture> <vector> <optional> <functional> <memory>)
endfunction()

# Compiles the given files of a target in batches: one compiler run per batch of up to MIRVO_BATCH_SIZE files
# of one folder, a generated file that includes them. The headers they share are then parsed, and the
# templates they share compiled, once per batch instead of once per file; this halves what the test
# programs and the compiled QML cost. The files of one folder therefore must not define the same name at
# namespace scope, anonymous namespaces included; a file that must, gets the source property
# MIRVO_COMPILE_ALONE and compiles on its own. The batches include the files by relative paths, so the
# compiler cache shares them between clones. MIRVO_BATCH_SIZE=1 compiles every file on its own.
set(MIRVO_BATCH_SIZE 8 CACHE STRING "Files per compiler run for the test programs and the compiled QML (1: each on its own)")

function(mirvo_compile_in_batches target)
  if(NOT MIRVO_BATCH_SIZE GREATER 1)
    return()
  endif()
  set(files ${ARGN})
  list(FILTER files INCLUDE REGEX "\\.cpp$")
  set(alone)
  foreach(file IN LISTS files)
    get_source_file_property(compile_alone ${file} MIRVO_COMPILE_ALONE)
    if(compile_alone)
      list(APPEND alone ${file})
    endif()
  endforeach()
  if(alone)
    list(REMOVE_ITEM files ${alone})
  endif()
  list(SORT files)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  # Folder by folder, so that a new file changes only the batches of its own folder.
  set(folders)
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    string(MD5 key ${folder})
    list(APPEND members_${key} ${file})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(batches)
  foreach(folder IN LISTS folders)
    string(MD5 key ${folder})
    list(LENGTH members_${key} count)
    # Batches of one folder as even as they can be: 10 files make 5 + 5, not 8 + 2.
    math(EXPR batch_count "(${count} + ${MIRVO_BATCH_SIZE} - 1) / ${MIRVO_BATCH_SIZE}")
    math(EXPR per_batch "(${count} + ${batch_count} - 1) / ${batch_count}")
    # Named after the folder: in the checkout, or in the build folder for generated files.
    string(FIND "${folder}/" "${PROJECT_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0)
      file(RELATIVE_PATH folder_name ${PROJECT_BINARY_DIR} ${folder})
    else()
      file(RELATIVE_PATH folder_name ${PROJECT_SOURCE_DIR} ${folder})
    endif()
    string(MAKE_C_IDENTIFIER "${folder_name}" folder_name)
    set(index 0)
    set(content "")
    set(in_batch 0)
    foreach(file IN LISTS members_${key})
      file(RELATIVE_PATH relative ${batch_dir} ${file})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL per_batch)
        set(batch ${batch_dir}/${folder_name}_${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
        list(APPEND batches ${batch})
        math(EXPR index "${index} + 1")
        set(content "")
        set(in_batch 0)
      endif()
    endforeach()
    if(in_batch GREATER 0)
      set(batch ${batch_dir}/${folder_name}_${index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
      list(APPEND batches ${batch})
    endif()
  endforeach()
  set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
  # A test deriving from a fixture in its file's anonymous namespace is sound in a batch too; GCC warns
  # about it for any file included into another.
  set_source_files_properties(${batches} PROPERTIES SKIP_AUTOGEN ON
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
  target_sources(${target} PRIVATE ${batches})
endfunction()
