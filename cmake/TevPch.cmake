# Precompiled headers: the standard and Qt Widgets headers that the windows'
# libraries (and, in TevTesting.cmake, the window tests) include are compiled
# once per build folder and reused by every target that links Qt Widgets.
# Reading them again took a third of such a target's build. A target reuses
# the header of a target made for that alone, with the same options; where a
# program's own definitions would change what the header means, GCC says so
# (-Winvalid-pch) and reads the headers itself.

include_guard(GLOBAL)

option(TEV_PCH "Compile the Qt Widgets headers once for the targets that use them" ON)

# True in <out> when <target> links Qt Widgets, itself or through the
# libraries it links.
function(_tev_links_qt_widgets target out)
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6?::Widgets$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(list links interface)
      if(${list})
        list(APPEND queue ${${list}})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Every library below <dirs> that links Qt Widgets compiles with
# cmake/qt_widgets_pch.h precompiled. Called once all of them are defined.
function(tev_use_library_pch)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    _tev_built_targets(${CMAKE_SOURCE_DIR}/${dir} built)
    foreach(target ${built})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        tev_reuse_qt_pch(${target} tev_qt_library_pch ${PROJECT_SOURCE_DIR}/cmake/qt_widgets_pch)
      endif()
    endforeach()
  endforeach()
endfunction()

# When <target> links Qt Widgets (and TEV_PCH is on), it compiles with
# <stem>.h precompiled by <pch>, an object library of <stem>.cpp made on the
# first call; <created> (optional) is set TRUE in the caller on that call, so
# that the caller gives <pch> the options of its own targets.
function(tev_reuse_qt_pch target pch stem)
  if(ARGC GREATER 3)
    set(${ARGV3} FALSE PARENT_SCOPE)
  endif()
  if(NOT TEV_PCH OR NOT TARGET Qt6::Widgets)
    return()
  endif()
  _tev_links_qt_widgets(${target} widgets)
  if(NOT widgets)
    return()
  endif()
  # Clang refuses a header precompiled with another default visibility: a
  # library that hides its symbols reuses one made with its visibility.
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  set(hidden FALSE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND visibility STREQUAL "hidden")
    set(pch ${pch}_hidden)
    set(hidden TRUE)
  endif()
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${stem}.cpp)
    target_link_libraries(${pch} PRIVATE Qt6::Widgets)
    target_precompile_headers(${pch} PRIVATE ${stem}.h)
    if(hidden)
      set_target_properties(${pch} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
    if(ARGC GREATER 3)
      set(${ARGV3} TRUE PARENT_SCOPE)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# The targets defined below <dir> and its subfolders, in <out>.
function(_tev_built_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _tev_built_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
