# Compiler and linker settings for every target of the project.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

find_program(KORVALUNE_CCACHE ccache)
if(KORVALUNE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KORVALUNE_CCACHE})
endif()

include_directories(${PROJECT_SOURCE_DIR})

# Hosts compare pixels, so no compiler may fuse a multiplication and an addition of its own accord.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -ffp-contract=off)
if(KORVALUNE_WERROR)
    add_compile_options(-Werror)
endif()

if(KORVALUNE_SANITIZE)
    add_compile_options(-fsanitize=${KORVALUNE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # Hosts implement our interfaces with tables of their own, which carry no C++ type information.
    add_compile_options(-fno-sanitize=vptr)
    add_link_options(-fsanitize=${KORVALUNE_SANITIZE})
else()
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
endif()
