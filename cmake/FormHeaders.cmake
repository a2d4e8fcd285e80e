# The form step of a target, run after its autogen step (see
# _vrc_form_headers in VrcTargets.cmake):
#   cmake -DDEPS=<autogen deps file> -DFORMS=<form|form...> -DSTALE=<file>
#         -DSTAMP=<file> -P FormHeaders.cmake
# Touches STALE, which reconfigures the build, when the autogen run compiled
# a form not in FORMS; then touches STAMP.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" FORMS "${FORMS}")
include(${CMAKE_CURRENT_LIST_DIR}/FormDeps.cmake)
vrc_autogen_forms(${DEPS} used)
foreach(form ${used})
    if(NOT form IN_LIST FORMS)
        message(STATUS "Form ${form} is new here: the next build reconfigures")
        file(TOUCH ${STALE})
        break()
    endif()
endforeach()
file(TOUCH ${STAMP})
