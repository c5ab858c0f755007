# The packages that find the installed library: CMake's (find_package) and
# pkg-config's. Both find the prefix from their own place, so an installed
# tree can be moved; the library's crash reports then find the symboliser
# through corvanth-run-console, which names it in CORVANTH_SYMBOLISER.
include(CMakePackageConfigHelpers)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/CorvanthCPP)
install(EXPORT CorvanthCPPTargets NAMESPACE CorvanthCPP:: DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/CorvanthCPPConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES cmake/CorvanthCPPConfig.cmake cmake/CorvanthStackTraces.cmake
              ${PROJECT_BINARY_DIR}/CorvanthCPPConfigVersion.cmake
        DESTINATION ${config_dir})

file(RELATIVE_PATH CORVANTH_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" CORVANTH_PC_TO_PREFIX "${CORVANTH_PC_TO_PREFIX}")
list(TRANSFORM CMAKE_DL_LIBS PREPEND -l OUTPUT_VARIABLE CORVANTH_PC_LIBS)
configure_file(cmake/corvanthcpp.pc.in ${PROJECT_BINARY_DIR}/corvanthcpp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/corvanthcpp.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed library runs the symboliser at the path fixed when the build
# was configured, unless CORVANTH_SYMBOLISER names another when a program
# runs; an install to another prefix would leave it looking there.
if(NOT CORVANTH_SYMBOLISER_PATH)
  install(CODE "
    if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\")
      message(WARNING \"CorvanthCPP was configured for the prefix ${CMAKE_INSTALL_PREFIX}: its crash \"
                      \"reports will look for the symboliser at ${CORVANTH_INSTALLED_SYMBOLISER} unless the \"
                      \"program runs through corvanth-run-console or with CORVANTH_SYMBOLISER set. \"
                      \"Configure with CMAKE_INSTALL_PREFIX (or CORVANTH_SYMBOLISER_PATH) instead.\")
    endif()")
endif()
