# What `cmake --install` installs. The installed tree may be moved as a whole.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Quendal)
set(resource_dir ${CMAKE_INSTALL_DATADIR}/quendal)

file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
if(APPLE)
  set_target_properties(quendal-host PROPERTIES INSTALL_RPATH @loader_path/${bin_to_lib})
else()
  set_target_properties(quendal-host PROPERTIES INSTALL_RPATH $ORIGIN/${bin_to_lib})
endif()

install(TARGETS Quendal EXPORT QuendalTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS quendal-host)
install(FILES code/interface/lib_quendal.h TYPE INCLUDE)
install(DIRECTORY resources/ DESTINATION ${resource_dir})

configure_package_config_file(cmake/QuendalConfig.cmake.in QuendalConfig.cmake
  INSTALL_DESTINATION ${package_dir}
  PATH_VARS resource_dir)
write_basic_package_version_file(QuendalConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT QuendalTargets NAMESPACE Quendal:: DESTINATION ${package_dir})
install(
  FILES ${PROJECT_BINARY_DIR}/QuendalConfig.cmake ${PROJECT_BINARY_DIR}/QuendalConfigVersion.cmake
  DESTINATION ${package_dir})
