# The flags that every target shares, and the kinds of target. A target is its folder: it takes the folder's sources,
# those of the sub-folders that it lists under FOLDERS, and those under linux/ or windows/ for the system built for.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

string(TOLOWER ${CMAKE_SYSTEM_NAME} QZ_SYSTEM)

add_compile_options(
    -Wall -Wextra -Werror
    # A script's exception travels by rewriting a return address that is found through the frame pointers.
    -fno-omit-frame-pointer -fno-optimize-sibling-calls
    # Generated code aligns the stack to 4 bytes only. Without the second flag GCC realigns it behind a copy of the
    # return address, and the rewrite would hit the copy.
    -mincoming-stack-boundary=2 -maccumulate-outgoing-args
    # Every floating step is rounded to double, so results do not depend on the optimiser.
    -msse2 -mfpmath=sse)

function(qz_folder_sources result)
    set(patterns *.cpp ${QZ_SYSTEM}/*.cpp)
    foreach(folder IN LISTS ARGN)
        list(APPEND patterns ${folder}/*.cpp)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# qz_library(name [SHARED] [FOLDERS folder...] [USES target...])
function(qz_library name)
    cmake_parse_arguments(arg "SHARED" "" "FOLDERS;USES" ${ARGN})
    qz_folder_sources(sources ${arg_FOLDERS})
    if(arg_SHARED)
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_USES})
endfunction()

# For the libraries whose small routines a script calls all the time, and for the compiler's, which makes millions of
# small calls a long script. On i386, position-independent code begins with a call to find out where it is and gives up
# a register for what it finds, so these are relocated by the loader instead, as all of a Windows DLL is.
function(qz_relocate_at_load name)
    if(NOT WIN32)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE -fno-pic)
        target_link_options(${name} INTERFACE
            LINKER:-z,notext $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
    endif()
endfunction()

# For the compiler's libraries and the plug-in that holds them: the plug-in is optimised across them as one program when
# it is linked, so that the many small calls between them are inlined. Their objects also keep ordinary code, which the
# tests link.
function(qz_optimise_at_link name)
    if(NOT WIN32)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-flto=auto -ffat-lto-objects>)
        get_target_property(type ${name} TYPE)
        if(type STREQUAL MODULE_LIBRARY)
            # The code is made again at the link, position-independent for a library unless it is told otherwise.
            target_link_options(${name} PRIVATE $<$<CONFIG:Release>:-flto=auto -fno-pic>)
        endif()
    endif()
endfunction()

# qz_own_runtime(name): for a library that the host loads. It links its own copy of MinGW's C++ run-time, which needs
# help to throw when memory is full.
function(qz_own_runtime name)
    if(WIN32)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/windows/module/Memory.cpp)
        target_link_options(${name} PRIVATE
            LINKER:--wrap=__cxa_allocate_exception LINKER:--wrap=__cxa_free_exception)
    endif()
endfunction()

# qz_plugin(name [FOLDERS folder...] [USES target...]): a library for the host to load, with its one export.
function(qz_plugin name)
    cmake_parse_arguments(arg "" "" "FOLDERS;USES" ${ARGN})
    qz_folder_sources(sources ${arg_FOLDERS})
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_libraries(${name} PRIVATE hostapi ${arg_USES})
    qz_own_runtime(${name})
    if(WIN32)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/plugin.def)
    else()
        target_link_options(${name} PRIVATE
            LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin.map LINKER:--no-undefined)
    endif()
endfunction()
