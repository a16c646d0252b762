# One library per folder half: tarvel_<folder> holds the folder's widget-free
# code (QtCore), tarvel_<folder>_ui its windows. A library's files can include
# only from its own folder and from the folders of the libraries it links
# ("folder/File.h"): each folder is on the include path through a directory of
# its own in the build tree, so an include against the layers fails to compile.

set(TARVEL_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set_property(GLOBAL PROPERTY TARVEL_LIBRARIES "")

# tarvel_include_folder(<target> <PUBLIC|PRIVATE> <folder>): the current source
# folder becomes includable as "<folder>/File.h" for <target>.
function(tarvel_include_folder target scope folder)
    set(root ${TARVEL_INCLUDE_ROOT}/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# tarvel_library(<name> SOURCES <files...> [LINKS <names...>] [QT <targets...>])
# <name> is a folder of src/ (the widget-free half) or <folder>_ui (its
# windows); LINKS names other tarvel libraries the same way, QT the outside
# libraries it uses. A widget-free library may link only widget-free ones.
function(tarvel_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;QT")
    string(REGEX REPLACE "_ui$" "" folder "${name}")
    set(target tarvel_${name})
    add_library(${target} STATIC ${arg_SOURCES})

    tarvel_include_folder(${target} PUBLIC ${folder})

    if(name STREQUAL folder)
        target_link_libraries(${target} PUBLIC Qt6::Core)
    else()
        target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets)
    endif()
    foreach(link IN LISTS arg_LINKS)
        if(name STREQUAL folder AND link MATCHES "_ui$")
            message(FATAL_ERROR "${name}: widget-free code cannot link the windows of ${link}")
        endif()
        target_link_libraries(${target} PUBLIC tarvel_${link})
    endforeach()
    target_link_libraries(${target} PUBLIC ${arg_QT})
    target_compile_options(${target} PRIVATE -Werror)
    set_property(TARGET ${target} PROPERTY TARVEL_LINKS ${arg_LINKS})
    set_property(GLOBAL APPEND PROPERTY TARVEL_LIBRARIES ${name})
endfunction()

# Fails the configuration when the libraries' links go round in a circle.
function(_tarvel_visit name path)
    get_property(state GLOBAL PROPERTY _tarvel_state_${name})
    if(state STREQUAL "done")
        return()
    elseif(state STREQUAL "open")
        message(FATAL_ERROR "The libraries link in a circle: ${path}${name}")
    endif()
    set_property(GLOBAL PROPERTY _tarvel_state_${name} open)
    if(NOT TARGET tarvel_${name})
        message(FATAL_ERROR "${path}${name}: no such library")
    endif()
    get_property(links TARGET tarvel_${name} PROPERTY TARVEL_LINKS)
    foreach(link IN LISTS links)
        _tarvel_visit(${link} "${path}${name} -> ")
    endforeach()
    set_property(GLOBAL PROPERTY _tarvel_state_${name} done)
endfunction()

function(tarvel_check_layers)
    get_property(names GLOBAL PROPERTY TARVEL_LIBRARIES)
    foreach(name IN LISTS names)
        _tarvel_visit(${name} "")
    endforeach()
endfunction()
