# Form headers. Ninja sees the headers AUTOUIC writes only as files that
# objects include, so a header rewritten during a build (its form changed)
# would leave those objects to the next build. A step after each target's
# autogen step names the target's form headers as its products: Ninja then
# compiles what includes them in the same build, and restat spares it when
# no header was rewritten. The headers are those the target's sources
# include, as read at configure time, and those of the forms its last
# autogen run compiled; when that run compiled a form the step does not name
# (an include added since), the step asks for a reconfigure.
set(VRC_FORMS_STALE ${CMAKE_BINARY_DIR}/CMakeFiles/vrc_forms.stale)
set(VRC_FORMS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FormHeaders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FormDeps.cmake)
if(CMAKE_GENERATOR STREQUAL "Ninja")
    if(NOT EXISTS ${VRC_FORMS_STALE})
        file(TOUCH ${VRC_FORMS_STALE})
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VRC_FORMS_STALE})
endif()

# _vrc_track_forms(): gives the targets of the current folder that have
# AUTOUIC their form step, at the end of the folder (queued twice so that it
# follows the folder's other deferred calls, which make the test batches).
function(_vrc_track_forms)
    get_property(tracked DIRECTORY PROPERTY VRC_FORMS_TRACKED)
    if(NOT tracked AND CMAKE_GENERATOR STREQUAL "Ninja")
        set_property(DIRECTORY PROPERTY VRC_FORMS_TRACKED TRUE)
        cmake_language(DEFER CALL cmake_language DEFER CALL _vrc_form_headers)
    endif()
endfunction()

function(_vrc_form_headers)
    set(include_line "[ \t]*#[ \t]*include[ \t]+[\"<](([^ \">]+/)?ui_[^ \">/]+\\.h)[\">]")
    get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(uic ${target} AUTOUIC)
        get_target_property(aside ${target} EXCLUDE_FROM_ALL)
        if(NOT uic OR aside)
            continue()
        endif()
        set(headers)
        get_target_property(sources ${target} SOURCES)
        foreach(src ${sources})
            get_filename_component(src ${src} ABSOLUTE)
            if(src MATCHES "\\.(cpp|h)$" AND EXISTS ${src})
                file(STRINGS ${src} lines REGEX "^${include_line}")
                foreach(line ${lines})
                    string(REGEX REPLACE "^${include_line}.*" "\\1" header "${line}")
                    list(APPEND headers ${header})
                endforeach()
            endif()
        endforeach()
        set(autogen ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
        set(forms)
        foreach(header ${headers})
            string(REGEX REPLACE ".*ui_(.*)\\.h$" "\\1" form ${header})
            list(APPEND forms ${form})
        endforeach()
        if(EXISTS ${autogen}/deps)
            vrc_autogen_forms(${autogen}/deps used)
            foreach(form ${used})
                if(NOT form IN_LIST forms)
                    list(APPEND forms ${form})
                    list(APPEND headers ui_${form}.h)
                endif()
            endforeach()
        endif()
        if(NOT headers)
            continue()
        endif()
        list(REMOVE_DUPLICATES headers)
        list(REMOVE_DUPLICATES forms)
        list(TRANSFORM headers PREPEND ${autogen}/include/)
        string(REPLACE ";" "|" forms "${forms}")
        set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_forms.stamp)
        add_custom_command(OUTPUT ${stamp}
            BYPRODUCTS ${headers}
            COMMAND ${CMAKE_COMMAND} -DDEPS=${autogen}/deps -DFORMS=${forms}
                -DSTALE=${VRC_FORMS_STALE} -DSTAMP=${stamp} -P ${VRC_FORMS_SCRIPT}
            DEPENDS ${autogen}/timestamp ${VRC_FORMS_SCRIPT}
                ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FormDeps.cmake
            COMMENT "Form headers of ${target}"
            VERBATIM)
        target_sources(${target} PRIVATE ${stamp})
    endforeach()
endfunction()
