# vrc_autogen_forms(<deps file> <var>): sets <var> to the names of the forms
# (no folder, no .ui) an autogen deps file lists, those its last run compiled.
function(vrc_autogen_forms deps var)
    file(STRINGS ${deps} lines REGEX "\\.ui( \\\\)?$")
    # Every line but the last ends in " \"; dropped before the list is split,
    # as the backslash would escape the separator after it.
    string(REGEX REPLACE "[ \t]*\\\\(;|$)" "\\1" lines "${lines}")
    set(forms)
    foreach(line ${lines})
        string(REGEX REPLACE ".*/([^/]+)\\.ui$" "\\1" form "${line}")
        list(APPEND forms ${form})
    endforeach()
    set(${var} ${forms} PARENT_SCOPE)
endfunction()
