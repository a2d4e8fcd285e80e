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

# Precompiled header for tests and benchmarks: adds QtTest, and the test
# registry that turns the Qt Test main macros into registrations (see
# vrc_add_test; the header is first in every test source through it).
add_library(vrc_pch_test OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(vrc_pch_test PRIVATE vrc_qt Qt5::Test)
target_precompile_headers(vrc_pch_test PRIVATE ${VRC_PCH_HEADERS} <QtTest/QtTest>
    ${CMAKE_SOURCE_DIR}/tests/support/TestRegistry.h)
# With pch_defines sloppiness ccache cannot tell a precompiled header whose
# macros alone changed from the one it cached (macros leave no trace in the
# preprocessed text). Our own headers in it are hashed whole, so editing the
# registry's macros builds a new header instead of reusing the old one.
if(CCACHE_PROGRAM)
    set(own_pch_headers
        ${CMAKE_SOURCE_DIR}/tests/support/TestRegistry.h
        ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.h)
    string(REPLACE ";" ":" own_pch_headers "${own_pch_headers}")
    set_target_properties(vrc_pch_test PROPERTIES CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;${VRC_CCACHE_ENV};CCACHE_EXTRAFILES=${own_pch_headers};${CCACHE_PROGRAM}")
endif()

# Libraries compile their sources in batches (one unit per batch), which
# pays the precompiled header and the Qt headers once per batch.
option(VRC_UNITY_LIBRARIES "Build the libraries' sources in batches" ON)
set(VRC_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a library")
function(vrc_unity target)
    if(VRC_UNITY_LIBRARIES)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VRC_UNITY_BATCH_SIZE})
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/FormTracking.cmake)

# vrc_add_layer(NAME <lib> SOURCES_DIRS <dirs...> PUBLIC_INCLUDE <dirs...>
#               DEPENDS <targets...> [QT <extra Qt targets...>] [EXCLUDE <regex>])
# EXCLUDE leaves out the files of a sub-folder that is a layer of its own.
function(vrc_add_layer)
    cmake_parse_arguments(A "" "NAME;EXCLUDE" "SOURCE_DIRS;PUBLIC_INCLUDE;DEPENDS;QT" ${ARGN})
    _vrc_track_forms()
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
    # Extra Qt modules only add definitions the shared header does not use.
    target_precompile_headers(${A_NAME} REUSE_FROM vrc_pch)
    vrc_unity(${A_NAME})
endfunction()

# Slow builds (sanitizers) give every test program this many times its time.
set(VRC_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Factor applied to every test's time-out")

# Tests and benchmarks. The classes of one folder share one program
# (<area>_tests, <area>_bench), so the folder pays for one main and one link
# instead of one per class; each class is still its own CTest entry and runs
# in a process of its own, named by its source file:
#   build/tests/<area>/<area>_tests tst_x [Qt Test arguments]
# and build/tests/<area>/<class> is a small script that does the same. Each
# class is also an object library of its own name, so target_* commands on
# the name apply to that class's sources alone. A class whose source has its
# own main() is a program of its own, as written; a class whose source
# another class of the folder already compiles (the same class built with
# other definitions) gets a program of its own (<class>_program).
#
# Test sources are built at VRC_TEST_OPTIMIZATION outside Debug builds;
# benchmarks keep the build type's level, as the program does.
set(VRC_TEST_OPTIMIZATION "-O1" CACHE STRING "Optimisation level of test sources (not Debug)")

# The classes of a folder's program compile in batches too (one unit per
# batch of classes built with the same definitions and options), which pays
# the precompiled header and the headers they share once per batch. A class
# whose source must stay a unit of its own sets SKIP_UNITY_BUILD_INCLUSION on
# that source.
option(VRC_UNITY_TESTS "Build the test and benchmark classes in batches" ON)
set(VRC_UNITY_TEST_BATCH_SIZE 6 CACHE STRING "Classes per batch of a test or benchmark program")
set(VRC_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# Fails the build of a shared program when two of its sources define the same
# namespace-scope name (see tests/support/OdrScan.cpp).
if(NOT TARGET vrc_odrscan AND (VRC_BUILD_TESTS OR VRC_BUILD_BENCH))
    add_executable(vrc_odrscan ${VRC_TEST_SUPPORT_DIR}/OdrScan.cpp)
    set_target_properties(vrc_odrscan PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endif()

function(_vrc_program_defaults program)
    target_link_libraries(${program} PRIVATE vrc_qt Qt5::Test vrctestsupport)
    # Automoc only for the headers of its classes (below).
    set_target_properties(${program} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    # The program's own sources hold no class: no precompiled header needed.
    set_source_files_properties(${VRC_TEST_SUPPORT_DIR}/TestMain.cpp
        ${CMAKE_CURRENT_BINARY_DIR}/${program}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# _vrc_add_class(<name> <tests|bench> <sources> <libs>): sets _vrc_program and
# _vrc_arguments in the caller (the program and arguments that run the class).
function(_vrc_add_class name kind sources libs)
    _vrc_track_forms()
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(group ${area}_${kind})
    set(compiled)
    set(cpps)
    set(headers)
    set(registers FALSE)
    set(reused FALSE)
    set(mocs)
    set(forms FALSE)
    get_property(used DIRECTORY PROPERTY VRC_${kind}_SOURCES)
    foreach(src ${sources})
        get_filename_component(abs ${src} ABSOLUTE)
        if(abs MATCHES "\\.(h|hpp)$")
            file(READ ${abs} text)
            if(text MATCHES "Q_OBJECT|Q_GADGET")
                list(APPEND headers ${abs})
            endif()
            continue()
        endif()
        list(APPEND compiled ${abs})
        if(abs MATCHES "\\.cpp$")
            list(APPEND cpps ${abs})
            if(abs IN_LIST used)
                set(reused TRUE)
            endif()
            file(READ ${abs} text)
            if(text MATCHES "(QTEST_MAIN|QTEST_GUILESS_MAIN|QTEST_APPLESS_MAIN|VRC_TEST_MAIN)[ \t]*\\(")
                set(registers TRUE)
                # The shared main knows the class by its file's name.
                get_filename_component(key ${abs} NAME_WE)
            endif()
            if(text MATCHES "#[ \t]*include[ \t]*\"ui_")
                set(forms TRUE)
            endif()
            string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\\.moc\"" included "${text}")
            foreach(line ${included})
                string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" moc "${line}")
                list(APPEND mocs "${abs}|${moc}")
            endforeach()
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY VRC_${kind}_SOURCES ${cpps})

    if(NOT registers)
        # Its own main: a program of its own, as written.
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE vrc_qt Qt5::Test vrctestsupport ${libs})
        target_precompile_headers(${name} REUSE_FROM vrc_pch_test)
        if(kind STREQUAL "tests")
            target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${VRC_TEST_OPTIMIZATION}>)
        endif()
        set(_vrc_program ${name} PARENT_SCOPE)
        set(_vrc_arguments "" PARENT_SCOPE)
        return()
    endif()

    # The class's own sources. Its moc files are made by explicit commands:
    # automoc would add a step and an (empty) moc unit to every class.
    add_library(${name} OBJECT ${compiled})
    set(resources FALSE)
    if(compiled MATCHES "\\.qrc(;|$)")
        set(resources TRUE)
    endif()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC ${forms} AUTORCC ${resources})
    foreach(entry ${mocs})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 cpp)
        list(GET entry 1 moc)
        set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc/${moc})
        qt5_generate_moc(${cpp} ${out} TARGET ${name})
        target_sources(${name} PRIVATE ${out})
    endforeach()
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_moc)
    target_link_libraries(${name} PRIVATE vrc_qt Qt5::Test vrctestsupport ${libs})
    target_precompile_headers(${name} REUSE_FROM vrc_pch_test)
    if(kind STREQUAL "tests")
        target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${VRC_TEST_OPTIMIZATION}>)
    endif()

    if(reused OR _vrc_own_program)
        set(program ${name}_program)
        add_executable(${program} ${VRC_TEST_SUPPORT_DIR}/TestMain.cpp)
        _vrc_program_defaults(${program})
    else()
        set(program ${group})
        if(NOT TARGET ${group})
            add_executable(${group} ${VRC_TEST_SUPPORT_DIR}/TestMain.cpp)
            _vrc_program_defaults(${group})
            set(list ${CMAKE_CURRENT_BINARY_DIR}/${group}.classes)
            file(GENERATE OUTPUT ${list}
                CONTENT "$<JOIN:$<TARGET_PROPERTY:${group},VRC_CLASSES>,\n>\n")
            set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${group}.odr-checked)
            add_custom_command(OUTPUT ${stamp}
                COMMAND vrc_odrscan ${CMAKE_SOURCE_DIR} ${list} ${stamp}
                DEPENDS vrc_odrscan ${list}
                DEPFILE ${stamp}.d
                COMMENT "Checking that the classes of ${group} define no name twice"
                VERBATIM)
            target_sources(${group} PRIVATE ${stamp})
        endif()
        set_property(TARGET ${group} APPEND PROPERTY VRC_CLASSES ${name})
        set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.sources)
        file(GENERATE OUTPUT ${manifest} CONTENT
            "S $<JOIN:${cpps},\nS >\nI $<JOIN:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,\nI >\nI ${CMAKE_CURRENT_SOURCE_DIR}\n")
        add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${group}.odr-checked APPEND
            DEPENDS ${manifest} ${cpps})
    endif()
    # build/<kind>/<area>/<class> runs the class, as its own program did.
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}
        CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:${program}>\" ${key} \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    if(VRC_UNITY_TESTS AND program STREQUAL group AND NOT resources)
        # Linked by the folder's batches once the folder is read, when the
        # class's own definitions and options are known.
        get_property(batched DIRECTORY PROPERTY VRC_${kind}_BATCHED)
        if(NOT batched)
            # (the arguments of a deferred call are read when it runs)
            cmake_language(EVAL CODE "cmake_language(DEFER CALL _vrc_batch_classes ${kind})")
        endif()
        set_property(DIRECTORY APPEND PROPERTY VRC_${kind}_BATCHED ${name})
        target_link_libraries(${program} PRIVATE ${libs})
    else()
        target_link_libraries(${program} PRIVATE ${name} ${libs})
    endif()
    set(arguments ${key})
    if(headers)
        # Headers with Q_OBJECT are moc'd once per program, with the class's
        # folders; the other headers need no step.
        target_sources(${program} PRIVATE ${headers})
        set_target_properties(${program} PROPERTIES AUTOMOC ON)
        target_include_directories(${program} PRIVATE
            $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    endif()
    set(_vrc_program ${program} PARENT_SCOPE)
    set(_vrc_arguments ${arguments} PARENT_SCOPE)
endfunction()

# vrc_own_units(<sources...>): test or benchmark sources whose file-local
# helpers share names with another class's of the folder; each stays a unit of
# its own in the batched build.
function(vrc_own_units)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Called at the end of a folder: the classes of the folder's program that
# share their definitions and compile options are compiled together, as one
# object library in batches; the classes' own object libraries are then left
# out of the build. A class alike to no other is linked as it is.
function(_vrc_batch_classes kind)
    get_property(classes DIRECTORY PROPERTY VRC_${kind}_BATCHED)
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(program ${area}_${kind})
    set(keys)
    foreach(class ${classes})
        get_target_property(definitions ${class} COMPILE_DEFINITIONS)
        get_target_property(options ${class} COMPILE_OPTIONS)
        get_target_property(features ${class} COMPILE_FEATURES)
        string(MD5 key "${definitions}|${options}|${features}")
        if(NOT key IN_LIST keys)
            list(APPEND keys ${key})
        endif()
        list(APPEND members_${key} ${class})
    endforeach()
    set(count 0)
    foreach(key ${keys})
        set(members ${members_${key}})
        list(LENGTH members size)
        if(size LESS 2)
            target_link_libraries(${program} PRIVATE ${members})
            continue()
        endif()
        set(batch ${program}_batch${count})
        math(EXPR count "${count} + 1")
        foreach(property SOURCES INCLUDE_DIRECTORIES LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
            set(${property})
        endforeach()
        set(forms FALSE)
        foreach(class ${members})
            foreach(property SOURCES INCLUDE_DIRECTORIES LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
                get_target_property(value ${class} ${property})
                if(value)
                    list(APPEND ${property} ${value})
                endif()
            endforeach()
            get_target_property(value ${class} AUTOUIC)
            if(value)
                set(forms TRUE)
            endif()
            set_target_properties(${class} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        endforeach()
        list(REMOVE_DUPLICATES INCLUDE_DIRECTORIES)
        list(REMOVE_DUPLICATES LINK_LIBRARIES)
        list(GET members 0 first)
        add_library(${batch} OBJECT ${SOURCES})
        set_target_properties(${batch} PROPERTIES
            AUTOMOC OFF AUTOUIC ${forms} AUTORCC OFF
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VRC_UNITY_TEST_BATCH_SIZE}
            INCLUDE_DIRECTORIES "${INCLUDE_DIRECTORIES}")
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES)
            get_target_property(value ${first} ${property})
            if(value)
                set_target_properties(${batch} PROPERTIES ${property} "${value}")
            endif()
        endforeach()
        target_link_libraries(${batch} PRIVATE ${LINK_LIBRARIES})
        target_precompile_headers(${batch} REUSE_FROM vrc_pch_test)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            # A test class holding a type of its file's anonymous namespace
            # is fine in its own unit; in a batch GCC takes the file for a
            # header and warns.
            target_compile_options(${batch} PRIVATE -Wno-subobject-linkage)
        endif()
        if(MANUALLY_ADDED_DEPENDENCIES)
            add_dependencies(${batch} ${MANUALLY_ADDED_DEPENDENCIES})
        endif()
        target_link_libraries(${program} PRIVATE ${batch})
    endforeach()
endfunction()

# vrc_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# Builds a Qt Test class and registers it with CTest. Every test runs with
# the offscreen platform and its own temporary home (see tests/support).
# OWN_PROGRAM keeps a class out of its folder's program, for a class whose
# behaviour depends on which libraries the program links.
function(vrc_add_test name)
    cmake_parse_arguments(A "OWN_PROGRAM" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    set(_vrc_own_program ${A_OWN_PROGRAM})
    _vrc_add_class(${name} tests "${A_SOURCES}" "${A_LIBS}")
    add_test(NAME ${name} COMMAND ${_vrc_program} ${_vrc_arguments})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${VRC_TEST_TIMEOUT_FACTOR}")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_HASH_SEED=0")
endfunction()

# vrc_add_bench(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>])
# Builds a QBENCHMARK class. Run by hand for figures; CTest runs each one
# once with a single iteration (label "bench") so none can rot unnoticed.
function(vrc_add_bench name)
    cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    _vrc_add_class(${name} bench "${A_SOURCES}" "${A_LIBS}")
    add_test(NAME ${name} COMMAND ${_vrc_program} ${_vrc_arguments} -iterations 1)
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * ${VRC_TEST_TIMEOUT_FACTOR}")
    set_tests_properties(${name} PROPERTIES
        LABELS bench
        TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_HASH_SEED=0")
endfunction()
