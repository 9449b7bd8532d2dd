# Refreshes translation catalogues (.ts) from the texts that the system's sources mark for translation: every
# library's C++ sources and forms, without tests, benchmarks, test support, tools and build trees. New texts enter
# as unfinished entries; texts that no source uses any more leave.
#
#   cmake -DSOURCE_DIR=<tree> -DTS_DIR=<folder of the .ts files> [-DLUPDATE=<lupdate>] [-DEXCLUDE_DIR=<build tree>]
#         -P cmake/UpdateTranslations.cmake
#
# Used by ./dev translations, by the target update-translations and, on copies, by the catalogue test.
cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR OR NOT TS_DIR)
    message(FATAL_ERROR "UpdateTranslations: give SOURCE_DIR and TS_DIR")
endif()
file(GLOB TS_FILES "${TS_DIR}/*.ts")
if(NOT TS_FILES)
    message(FATAL_ERROR "UpdateTranslations: no catalogue (.ts) in ${TS_DIR}")
endif()
if(NOT LUPDATE)
    find_program(LUPDATE NAMES lupdate HINTS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin)
endif()
if(NOT LUPDATE)
    message(FATAL_ERROR "UpdateTranslations: lupdate is missing; install qttools5-dev-tools (./dev deps)")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

file(GLOB_RECURSE candidates RELATIVE "${SOURCE_DIR}" LIST_DIRECTORIES false
    "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.ui")
set(excluded_prefixes)
if(EXCLUDE_DIR)
    get_filename_component(EXCLUDE_DIR "${EXCLUDE_DIR}" ABSOLUTE)
    file(RELATIVE_PATH excluded "${SOURCE_DIR}" "${EXCLUDE_DIR}")
    if(NOT excluded MATCHES "^\\.\\.")
        list(APPEND excluded_prefixes "${excluded}/")
    endif()
endif()
set(sources)
foreach(candidate IN LISTS candidates)
    # Tests' texts are not the program's; build trees (build, build-asan, ...) hold generated copies.
    if(candidate MATCHES "(^|/)tests/" OR candidate MATCHES "^(build[^/]*|bench|testsupport|tools|\\.[^/]*)/")
        continue()
    endif()
    set(skip FALSE)
    foreach(prefix IN LISTS excluded_prefixes)
        string(FIND "${candidate}" "${prefix}" at)
        if(at EQUAL 0)
            set(skip TRUE)
        endif()
    endforeach()
    if(NOT skip)
        list(APPEND sources "${SOURCE_DIR}/${candidate}")
    endif()
endforeach()
list(SORT sources)

set(work_dir "$ENV{TMPDIR}")
if(NOT work_dir)
    set(work_dir "/tmp")
endif()
string(RANDOM LENGTH 12 token)
set(list_file "${work_dir}/lupdate-sources-${token}.lst")
string(REPLACE ";" "\n" lines "${sources}")
file(WRITE "${list_file}" "${lines}\n")

# The include roots let lupdate see the namespaces of the classes whose tr() it meets, which name the contexts.
# No locations: line numbers in the catalogues would change with every edit and collide in merges.
execute_process(
    COMMAND "${LUPDATE}" -silent -no-obsolete -locations none -I "${SOURCE_DIR}" -I "${SOURCE_DIR}/platform"
            "@${list_file}" -ts ${TS_FILES}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
file(REMOVE "${list_file}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "UpdateTranslations: lupdate failed (${result}):\n${output}")
endif()
