# What `cmake --install` puts in place for programs of other people: the link
# control libTEV09PRO.so (registered by a host, never linked), its property
# page libTEV09PROAmpProp.so (with Qt), the filter library
# libTEVH6_AutoFilter.so with its C header, and for a host of the link control
# the headers it includes and the static layers those headers' code lives in
# (the automation layer and the control's member table), and for a design host
# the property page's interface header; the host's guide HOST.md under
# share/doc/tevh6. A CMake package
# (find_package(TevH6), targets TevH6::...) and two pkg-config files
# (tevh6-link, tevh6-autofilter) describe them. Nothing else is installed:
# the tool program, the simulator and the tests stay in the build folder.

set(_tev_exported tev_atomicfile tev_settings tev_codepage tev_automation tev_amp_contract TEV09PRO TEVH6_AutoFilter)
# The C++ interfaces need C++20 (concepts, std::span): their targets carry it,
# so that a host that does not ask for C++20 itself compiles their headers.
foreach(_tev_target tev_atomicfile tev_settings tev_codepage tev_automation tev_amp_contract)
  target_compile_features(${_tev_target} PUBLIC cxx_std_20)
endforeach()
set(TEV_PACKAGE_WITH_PAGE OFF)
set_target_properties(tev_atomicfile PROPERTIES EXPORT_NAME AtomicFile)
set_target_properties(tev_settings PROPERTIES EXPORT_NAME Settings)
set_target_properties(tev_codepage PROPERTIES EXPORT_NAME CodePage)
set_target_properties(tev_automation PROPERTIES EXPORT_NAME Automation)
set_target_properties(tev_amp_contract PROPERTIES EXPORT_NAME AmpClient)
set_target_properties(TEV09PRO PROPERTIES EXPORT_NAME Control)
set_target_properties(TEVH6_AutoFilter PROPERTIES EXPORT_NAME AutoFilter)
if(TARGET TEV09PROAmpProp)
  set_target_properties(TEV09PROAmpProp PROPERTIES EXPORT_NAME AmpProp)
  list(APPEND _tev_exported TEV09PROAmpProp)
  set(TEV_PACKAGE_WITH_PAGE ON)
endif()

install(TARGETS ${_tev_exported} EXPORT TevH6Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The headers a host of the link control includes: the client proxy, the
# events and the type library of the control, and the automation layer they
# stand on (apartment, site, class registry, variants, dispatch), with the
# types of the control's exports for a host that binds them itself.
set(_tev_host_headers
  link/control/amp_client.h
  link/control/amp_enums.h
  link/control/amp_events.h
  link/control/amp_members.h
  link/control/amp_params.h
  link/control/amp_typelib.h
  link/frame/command_codes.h
  link/frame/link_types.h
  platform/automation/apartment.h
  platform/automation/class_registry.h
  platform/automation/connection_point.h
  platform/automation/dispatch.h
  platform/automation/dispatch_client.h
  platform/automation/dispatch_table.h
  platform/automation/guid.h
  platform/automation/hresult.h
  platform/automation/persistence.h
  platform/automation/server_exports.h
  platform/automation/site.h
  platform/automation/type_desc.h
  platform/automation/variant.h
  autofilter/autofilter.h)
# The property page's interface, for a design host that shows and applies it.
if(TEV_PACKAGE_WITH_PAGE)
  list(APPEND _tev_host_headers link/ampprop/property_page.h)
endif()
foreach(header ${_tev_host_headers})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${TEV_INSTALL_INCLUDEDIR}/${dir})
endforeach()

# The host's guide: what is installed and the rules a host keeps.
set(TEV_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tevh6)
install(FILES ${PROJECT_SOURCE_DIR}/link/control/HOST.md DESTINATION ${TEV_INSTALL_DOCDIR})

set(_tev_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TevH6)
install(EXPORT TevH6Targets NAMESPACE TevH6:: DESTINATION ${_tev_cmake_dir})
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/install/TevH6Config.cmake.in
  ${CMAKE_BINARY_DIR}/install/TevH6Config.cmake INSTALL_DESTINATION ${_tev_cmake_dir}
  PATH_VARS TEV_INSTALL_DOCDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/TevH6ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/TevH6Config.cmake ${CMAKE_BINARY_DIR}/install/TevH6ConfigVersion.cmake
  DESTINATION ${_tev_cmake_dir})

# The pkg-config files find their folders from their own place, so the
# installed tree may be moved (or installed with --prefix elsewhere).
file(RELATIVE_PATH TEV_PC_INCLUDEDIR /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p/${TEV_INSTALL_INCLUDEDIR})
file(RELATIVE_PATH TEV_PC_LIBDIR /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH TEV_PC_DOCDIR /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p/${TEV_INSTALL_DOCDIR})
foreach(pc tevh6-link tevh6-autofilter)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/${pc}.pc.in ${CMAKE_BINARY_DIR}/install/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/install/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
