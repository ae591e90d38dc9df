# What `cmake --install` puts in place: both libraries with their versioned names, the public headers under
# include/korvalune, a CMake package for find_package(Korvalune) and a pkg-config file.

include(CMakePackageConfigHelpers)

set(KORVALUNE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/korvalune)
set(KORVALUNE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Korvalune)

# Headers keep their folders, so that a host includes them as the tree does: "graphics/IFactory.h".
get_property(KORVALUNE_PUBLIC_HEADERS GLOBAL PROPERTY KORVALUNE_PUBLIC_HEADERS)
foreach(header IN LISTS KORVALUNE_PUBLIC_HEADERS)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    install(FILES ${header} DESTINATION ${KORVALUNE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

# The public headers use C++20.
target_compile_features(korvalune INTERFACE cxx_std_20)
target_compile_features(korvalune-platform INTERFACE cxx_std_20)
set_target_properties(korvalune-platform PROPERTIES EXPORT_NAME platform)
install(TARGETS korvalune korvalune-platform EXPORT KorvaluneTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${KORVALUNE_INSTALL_INCLUDEDIR})
install(EXPORT KorvaluneTargets NAMESPACE Korvalune:: DESTINATION ${KORVALUNE_INSTALL_CMAKEDIR})

configure_package_config_file(cmake/KorvaluneConfig.cmake.in ${PROJECT_BINARY_DIR}/KorvaluneConfig.cmake
    INSTALL_DESTINATION ${KORVALUNE_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvaluneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvaluneConfig.cmake ${PROJECT_BINARY_DIR}/KorvaluneConfigVersion.cmake
    DESTINATION ${KORVALUNE_INSTALL_CMAKEDIR})

# The file finds the prefix from where it lies, so that the installed tree may be moved.
file(RELATIVE_PATH KORVALUNE_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" KORVALUNE_PC_PREFIX ${KORVALUNE_PC_PREFIX})
configure_file(cmake/korvalune.pc.in ${PROJECT_BINARY_DIR}/korvalune.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/korvalune.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
