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

function(mirvo_pch target)
  target_precompile_headers(${target} PRIVATE
    <QString> <QList> <QHash> <QObject> <QFuture> <vector> <optional> <functional> <memory>)
endfunction()
