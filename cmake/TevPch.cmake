# Precompiled headers: the standard and Qt Widgets headers that the windows'
# libraries (and, in TevTesting.cmake, the window tests) include are compiled
# once per build folder and reused by every target that links Qt Widgets.
# Reading them again took a third of such a target's build. A target reuses
# the header of a target made for that alone, with the same options; where a
# program's own definitions would change what the header means, GCC says so
# (-Winvalid-pch) and reads the headers itself.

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
  if(NOT TEV_PCH OR NOT TARGET Qt6::Widgets)
    return()
  endif()
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      continue()
    endif()
    _tev_built_targets(${CMAKE_SOURCE_DIR}/${dir} built)
    foreach(target ${built})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        continue()
      endif()
      _tev_links_qt_widgets(${target} widgets)
      if(NOT widgets)
        continue()
      endif()
      if(NOT TARGET tev_qt_library_pch)
        add_library(tev_qt_library_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/qt_widgets_pch.cpp)
        target_link_libraries(tev_qt_library_pch PRIVATE Qt6::Widgets)
        target_precompile_headers(tev_qt_library_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/qt_widgets_pch.h)
      endif()
      target_precompile_headers(${target} REUSE_FROM tev_qt_library_pch)
    endforeach()
  endforeach()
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
