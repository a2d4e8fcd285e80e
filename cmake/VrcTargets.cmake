# Shared helpers for the project's targets.
#
# Every library is one layer: a folder of sources globbed at configure time
# (new files are picked up on the next build), a public header folder, and the
# layers below it. Tests and benchmarks link only the layers they exercise.

# The Qt modules every layer and test sees; keeping one set lets all targets
# share one precompiled header.
add_library(vrc_qt INTERFACE)
target_link_libraries(vrc_qt INTERFACE Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Xml Qt5::Concurrent)
target_compile_definitions(vrc_qt INTERFACE
    QT_NO_CAST_FROM_BYTEARRAY
    QT_USE_QSTRINGBUILDER
    QT_DEPRECATED_WARNINGS
    QT_MESSAGELOGCONTEXT)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(vrc_qt INTERFACE -Wall -Wextra -Wno-unused-parameter)
endif()

set(VRC_PCH_HEADERS
    <QtCore/QtCore>
    <QtGui/QtGui>
    <QtWidgets/QtWidgets>
    <QtXml/QtXml>)

# Precompiled header for the libraries and programs.
add_library(vrc_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vrc_pch PRIVATE vrc_qt)
target_precompile_headers(vrc_pch PRIVATE ${VRC_PCH_HEADERS})

# Precompiled header for tests and benchmarks (adds QtTest).
add_library(vrc_pch_test OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vrc_pch_test PRIVATE vrc_qt Qt5::Test)
target_precompile_headers(vrc_pch_test PRIVATE ${VRC_PCH_HEADERS} <QtTest/QtTest>)

# vrc_add_layer(NAME <lib> SOURCES_DIRS <dirs...> PUBLIC_INCLUDE <dirs...>
#               DEPENDS <targets...> [QT <extra Qt targets...>] [EXCLUDE <regex>])
# EXCLUDE leaves out the files of a sub-folder that is a layer of its own.
function(vrc_add_layer)
    cmake_parse_arguments(A "" "NAME;EXCLUDE" "SOURCE_DIRS;PUBLIC_INCLUDE;DEPENDS;QT" ${ARGN})
    set(files)
    foreach(dir ${A_SOURCE_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
        list(APPEND files ${found})
    endforeach()
    foreach(dir ${A_PUBLIC_INCLUDE})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    if(A_EXCLUDE)
        list(FILTER files EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    list(FILTER files INCLUDE REGEX "\\.cpp$")
    if(NOT files)
        # A layer not written yet: an interface target keeps its dependants linking.
        add_library(${A_NAME} INTERFACE)
        target_include_directories(${A_NAME} INTERFACE ${A_PUBLIC_INCLUDE} ${A_SOURCE_DIRS})
        target_link_libraries(${A_NAME} INTERFACE vrc_qt ${A_DEPENDS} ${A_QT})
        return()
    endif()
    set(files)
    foreach(dir ${A_SOURCE_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
        list(APPEND files ${found})
    endforeach()
    foreach(dir ${A_PUBLIC_INCLUDE})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    if(A_EXCLUDE)
        list(FILTER files EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    add_library(${A_NAME} STATIC ${files})
    target_include_directories(${A_NAME} PUBLIC ${A_PUBLIC_INCLUDE} ${A_SOURCE_DIRS})
    target_link_libraries(${A_NAME} PUBLIC vrc_qt ${A_DEPENDS} ${A_QT})
    if(NOT A_QT)
        target_precompile_headers(${A_NAME} REUSE_FROM vrc_pch)
    else()
        target_precompile_headers(${A_NAME} PRIVATE ${VRC_PCH_HEADERS})
    endif()
endfunction()

# Slow builds (sanitizers) give every test program this many times its time.
set(VRC_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Factor applied to every test's time-out")

# vrc_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# Builds a Qt Test program and registers it with CTest. Every test runs with
# the offscreen platform and its own temporary home (see tests/support).
function(vrc_add_test name)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE vrc_qt Qt5::Test vrctestsupport ${A_LIBS})
    target_precompile_headers(${name} REUSE_FROM vrc_pch_test)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${VRC_TEST_TIMEOUT_FACTOR}")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_HASH_SEED=0")
endfunction()

# vrc_add_bench(<name> SOURCES <files...> LIBS <targets...>)
# Builds a QBENCHMARK program. Run by hand for figures; CTest runs each one
# once with a single iteration (label "bench") so none can rot unnoticed.
function(vrc_add_bench name)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE vrc_qt Qt5::Test vrctestsupport ${A_LIBS})
    target_precompile_headers(${name} REUSE_FROM vrc_pch_test)
    add_test(NAME ${name} COMMAND ${name} -iterations 1)
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${VRC_TEST_TIMEOUT_FACTOR}")
    set_tests_properties(${name} PROPERTIES
        LABELS bench
        TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_HASH_SEED=0")
endfunction()
