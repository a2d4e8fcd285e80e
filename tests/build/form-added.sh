#!/usr/bin/env bash
# A form whose header an existing source includes only after the configure:
# after one build, a change to the form rebuilds that source in one build
# (scripts/check-form-rebuild), on a small Ninja project that tracks its
# forms with cmake/FormTracking.cmake.
#   form-added.sh <source root> <scratch folder> <cmake> <Qt5_DIR> <C++ compiler>
set -euo pipefail
root=$1 dir=$2 cmake=$3 qt=$4 cxx=$5
rm -rf "$dir"
mkdir -p "$dir/forms"
cd "$dir"

form() {
    cat >"forms/$1.ui" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>$1</class>
 <widget class="QWidget" name="$1"/>
</ui>
EOF
}

cat >CMakeLists.txt <<EOF
cmake_minimum_required(VERSION 3.20)
project(FormAdded LANGUAGES CXX)
# As in the project's libraries: with AUTOMOC the autogen step also follows
# the sources, so it sees an include added to one.
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS \${CMAKE_SOURCE_DIR}/forms)
find_package(Qt5 REQUIRED COMPONENTS Widgets)
include($root/cmake/FormTracking.cmake)
add_library(window STATIC Window.cpp)
target_link_libraries(window PRIVATE Qt5::Widgets)
_vrc_track_forms()
EOF
form Known
cat >Window.cpp <<'EOF'
#include "ui_Known.h"
void setUpKnown(QWidget *widget) { Ui::Known().setupUi(widget); }
EOF
"$cmake" -S . -B build -G Ninja -DQt5_DIR="$qt" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
"$cmake" --build build >/dev/null

# Added comes before Known in the autogen deps file, so a check that read
# only its last form would miss it.
form Added
cat >>Window.cpp <<'EOF'
#include "ui_Added.h"
void setUpAdded(QWidget *widget) { Ui::Added().setupUi(widget); }
EOF
"$cmake" --build build >/dev/null
VRCX_BUILD_DIR="$dir/build" VRCX_JOBS=2 "$root/scripts/check-form-rebuild" forms/Added.ui
