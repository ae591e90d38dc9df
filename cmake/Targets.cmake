# The two libraries, and the functions with which a folder adds itself to one of them.

add_library(korvalune-platform SHARED)
# The platform layer owns threads and the state of its back ends, so it stays mapped once it is loaded.
target_link_options(korvalune-platform PRIVATE LINKER:--exclude-libs,ALL LINKER:-z,nodelete)

add_library(korvalune SHARED)
target_link_libraries(korvalune PRIVATE korvalune-platform)
target_link_options(korvalune PRIVATE LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/korvalune.map)
set_target_properties(korvalune PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/korvalune.map)

set_target_properties(korvalune korvalune-platform PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} INSTALL_RPATH "$ORIGIN")

# The objects of libkorvalune.so as an archive, for tests and benchmarks of what it does not export.
add_library(korvalune-internal STATIC EXCLUDE_FROM_ALL)
target_link_libraries(korvalune-internal PUBLIC korvalune-platform)

# korvalune_add_module(name [PLATFORM] [LIBRARIES lib...] [PUBLIC_HEADERS file...])
#
# Makes the target korvalune_<name> of every source in the calling folder, as a piece of the platform library or
# of the graphics library. PUBLIC_HEADERS are the headers that hosts get.
function(korvalune_add_module name)
    cmake_parse_arguments(ARG "PLATFORM" "" "LIBRARIES;PUBLIC_HEADERS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    add_library(korvalune_${name} OBJECT ${sources})
    target_link_libraries(korvalune_${name} PUBLIC ${ARG_LIBRARIES})
    if(ARG_PLATFORM)
        target_link_libraries(korvalune-platform PRIVATE korvalune_${name})
    else()
        target_link_libraries(korvalune PRIVATE korvalune_${name})
        target_link_libraries(korvalune-internal PUBLIC korvalune_${name})
    endif()
    list(TRANSFORM ARG_PUBLIC_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_property(GLOBAL APPEND PROPERTY KORVALUNE_PUBLIC_HEADERS ${ARG_PUBLIC_HEADERS})
endfunction()

# korvalune_generate(OUTPUT file [DEPENDS file...] COMMAND command...)
#
# A build step that makes one file. Its folder is made first, whatever the generator, and the step fails unless the
# command really wrote the file: a tool may answer success without writing anything.
function(korvalune_generate)
    cmake_parse_arguments(ARG "" "OUTPUT" "DEPENDS;COMMAND" ${ARGN})
    cmake_path(GET ARG_OUTPUT PARENT_PATH folder)
    add_custom_command(OUTPUT ${ARG_OUTPUT} DEPENDS ${ARG_DEPENDS} VERBATIM
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${ARG_OUTPUT}
        COMMAND ${ARG_COMMAND}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} -P ${PROJECT_SOURCE_DIR}/cmake/CheckGenerated.cmake)
endfunction()
