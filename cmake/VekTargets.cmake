# Declares the libraries, tests and benchmarks of the system with the same flags everywhere.
include(GenerateExportHeader)

set(VEK_EXPORTS_DIR "${CMAKE_BINARY_DIR}/exports")
set(VEK_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")

# A cold build on a small machine is mostly the same headers parsed again in every unit: targets compile their
# units in batches, and test and benchmark programs parse their framework headers once. Both are switches, so
# that the tree is kept building without them. A unit must neither rely on nor disturb the names of the units of
# its batch: unique names in anonymous namespaces, no file-level using that changes another unit's call, no macro
# left defined (README). A helper that several units need belongs in a header of the target.
option(VEK_UNITY_BUILD "Compile the units of each target in batches (unity build)" ON)
# Each batch pays a fixed price (loading the precompiled header, generating the inline functions of the common
# headers again), so batches are large: two batches of 8 units of the graphics library cost a third more CPU time
# than one of 16, two test batches of 16 a fifth more than one of 32.
set(VEK_UNITY_BATCH_SIZE 32 CACHE STRING "Units per batch of a library's unity build")
set(VEK_UNITY_TESTS_BATCH_SIZE 32 CACHE STRING "Units per batch of a test or benchmark program's unity build")
# A tree configured with former defaults takes the new ones, so that it batches the units as CI does and shows the
# same name clashes.
if((VEK_UNITY_BATCH_SIZE EQUAL 8 AND VEK_UNITY_TESTS_BATCH_SIZE EQUAL 16)
   OR (VEK_UNITY_BATCH_SIZE EQUAL 16 AND VEK_UNITY_TESTS_BATCH_SIZE EQUAL 32))
    set(VEK_UNITY_BATCH_SIZE 32 CACHE STRING "Units per batch of a library's unity build" FORCE)
    set(VEK_UNITY_TESTS_BATCH_SIZE 32 CACHE STRING "Units per batch of a test or benchmark program's unity build"
        FORCE)
endif()
option(VEK_PRECOMPILED_HEADERS "Precompile the common headers of test programs and of the heavy libraries" ON)

# GNU gold, which comes with binutils as the default linker does, links the tree's libraries and programs in a
# third to a half of that one's CPU time (a test program: 0.6 CPU-s instead of 2.2).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" VEK_LINKER_GOLD)
if(VEK_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
endif()

function(vek_target_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VEK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The compiler links with --as-needed by default, but not with -fsanitize: it is asked for here, so that a sanitizer
# tree's programs need the same libraries as the others (the logger's own link line names libraries they never use).
if(VEK_SANITIZER STREQUAL "asan")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined -Wl,--as-needed)
elseif(VEK_SANITIZER STREQUAL "tsan")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread -Wl,--as-needed)
elseif(NOT VEK_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown VEK_SANITIZER '${VEK_SANITIZER}' (asan, tsan or empty)")
endif()

# Put before a program that the build itself runs (COMMAND ${VEK_RUN_BUILT_PROGRAM} $<TARGET_FILE:tool> ...): in a
# sanitizer tree it runs with the suppressions that ./dev gives the tests, or the sanitizer's exit code fails the
# build for what Qt does unseen.
set(VEK_RUN_BUILT_PROGRAM)
if(VEK_SANITIZER STREQUAL "asan")
    set(VEK_RUN_BUILT_PROGRAM "${CMAKE_COMMAND}" -E env
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp:print_suppressions=0")
elseif(VEK_SANITIZER STREQUAL "tsan")
    set(VEK_RUN_BUILT_PROGRAM "${CMAKE_COMMAND}" -E env
        "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/sanitizers/tsan.supp")
endif()

# vek_compile_faster(<target> <batch size> [NO_UNITY] [PRECOMPILE header ...]): the unity build and the
# precompiled headers of one target, as the switches above allow. Making a precompiled header costs more than
# parsing its headers once, so a target precompiles only when it compiles at least three units or batches.
# The batches are written by vek_write_unity_batches() once every target exists.
function(vek_compile_faster target batch)
    cmake_parse_arguments(ARG "NO_UNITY" "" "PRECOMPILE" ${ARGN})
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    list(LENGTH sources units)
    # The batches and the precompiled headers name their files from the source root, a folder for quoted includes
    # only: ccache rewrites the option to a relative path, so every checkout compiles the same text. (-idirafter
    # would take the units for system headers and hide their warnings.)
    target_compile_options(${target} PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
    if(VEK_UNITY_BUILD AND NOT ARG_NO_UNITY)
        set_property(GLOBAL APPEND PROPERTY VEK_UNITY_TARGETS ${target})
        set_target_properties(${target} PROPERTIES VEK_UNITY_BATCH_SIZE ${batch})
        # A batch includes its units, so GCC takes a test fixture in a unit's anonymous namespace for one in a
        # header shared between units; within one batch there is nothing to warn about.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        math(EXPR units "(${units} + ${batch} - 1) / ${batch}")
    endif()
    if(VEK_PRECOMPILED_HEADERS AND ARG_PRECOMPILE AND units GREATER_EQUAL 3)
        set(headers)
        foreach(header IN LISTS ARG_PRECOMPILE)
            if(IS_ABSOLUTE "${header}")
                file(RELATIVE_PATH header "${CMAKE_SOURCE_DIR}" "${header}")
                set(header "\"${header}\"")
            endif()
            list(APPEND headers "${header}")
        endforeach()
        target_precompile_headers(${target} PRIVATE ${headers})
    endif()
endfunction()

# The targets below a folder and its subfolders, into <out>.
function(vek_targets_below dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        vek_targets_below("${subdirectory}" below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The C++ units of a target that it compiles from the source tree, as absolute paths, into <out>.
function(vek_source_units target out)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(units)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cxx|cc)$")
            continue()
        endif()
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${dir}")
        get_source_file_property(generated "${source}" DIRECTORY "${dir}" GENERATED)
        if(NOT generated AND EXISTS "${source}")
            list(APPEND units "${source}")
        endif()
    endforeach()
    set(${out} ${units} PARENT_SCOPE)
endfunction()

# Writes the batches of the targets that vek_compile_faster enrolled; called once, after the last target. CMake's
# own unity build includes each unit by its absolute path, which differs between checkouts and fills __FILE__, so
# that no checkout could take another's compiled batches from the compiler cache. A batch here includes its units
# by their path from the source root (found through the -iquote above), and its units no longer compile alone
# (HEADER_FILE_ONLY: they stay in the target, where AUTOMOC scans them). A unit that another target of its folder
# compiles alone, or that has compile settings of its own, stays out of the batches.
function(vek_write_unity_batches)
    get_property(unity_targets GLOBAL PROPERTY VEK_UNITY_TARGETS)
    vek_targets_below("${CMAKE_SOURCE_DIR}" targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target IN_LIST unity_targets OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        vek_source_units(${target} units)
        if(units)
            set_source_files_properties(${units} DIRECTORY "${dir}" PROPERTIES VEK_COMPILED_ALONE ON)
        endif()
    endforeach()
    foreach(target IN LISTS unity_targets)
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(binary_dir ${target} BINARY_DIR)
        get_target_property(batch ${target} VEK_UNITY_BATCH_SIZE)
        vek_source_units(${target} units)
        set(batched)
        foreach(unit IN LISTS units)
            file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${unit}")
            get_source_file_property(in_batch "${unit}" DIRECTORY "${dir}" VEK_BATCHED)
            if(name MATCHES "^\\.\\./")
                continue()
            elseif(in_batch)
                # Another target of the folder batches it too.
                list(APPEND batched "${unit}")
                continue()
            endif()
            set(excluded FALSE)
            foreach(property VEK_COMPILED_ALONE SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_DEFINITIONS
                             COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(value "${unit}" DIRECTORY "${dir}" ${property})
                if(value)
                    set(excluded TRUE)
                endif()
            endforeach()
            if(NOT excluded)
                list(APPEND batched "${unit}")
            endif()
        endforeach()
        list(LENGTH batched count)
        if(count EQUAL 0)
            continue()
        endif()
        set(index 0)
        set(content)
        set(batch_files)
        foreach(unit IN LISTS batched)
            file(RELATIVE_PATH name "${CMAKE_SOURCE_DIR}" "${unit}")
            string(APPEND content "#include \"${name}\"\n")
            math(EXPR index "${index} + 1")
            math(EXPR full "${index} % ${batch}")
            if(full EQUAL 0 OR index EQUAL count)
                list(LENGTH batch_files number)
                set(batch_file "${binary_dir}/${target}_unity/batch_${number}.cpp")
                # Rewritten only when its units change, so that a new configuration compiles nothing again.
                file(CONFIGURE OUTPUT "${batch_file}"
                    CONTENT "/* The units of ${target}, compiled together (cmake/VekTargets.cmake). */\n${content}")
                list(APPEND batch_files "${batch_file}")
                set(content)
            endif()
        endforeach()
        set_source_files_properties(${batched} DIRECTORY "${dir}" PROPERTIES HEADER_FILE_ONLY ON VEK_BATCHED ON)
        target_sources(${target} PRIVATE ${batch_files})
        set_source_files_properties(${batch_files} DIRECTORY "${dir}" PROPERTIES SKIP_AUTOGEN ON)
    endforeach()
endfunction()

# vek_path_definitions(<target> <NAME> <path> [<NAME> <path> ...]): defines each NAME as a string literal of its
# path (a folder or file of the build or source tree, or a $<TARGET_FILE...> expression) from the build tree's
# root. An absolute path would differ between checkouts, and with it every unit of the batch that reads it, so
# that no checkout could take another's compiled units from the compiler cache. The test and benchmark programs
# start in that root (testsupport/BuildRoot.cpp), wherever they are started from.
function(vek_path_definitions target)
    set(rest ${ARGN})
    list(LENGTH rest count)
    while(count GREATER_EQUAL 2)
        list(POP_FRONT rest name path)
        math(EXPR count "${count} - 2")
        if(path MATCHES "^\\$<")
            set(path "$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>")
        else()
            file(RELATIVE_PATH path "${CMAKE_BINARY_DIR}" "${path}")
        endif()
        target_compile_definitions(${target} PRIVATE "${name}=\"${path}\"")
    endwhile()
endfunction()

# vek_add_program_target(<name> <target> ...): a target that builds the given targets and every plug-in that is
# written beside the programs, which the program loads by name and so does not link.
function(vek_add_program_target name)
    vek_targets_below("${CMAKE_SOURCE_DIR}" targets)
    set(parts ${ARGN})
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "MODULE_LIBRARY")
            get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
            if(folder STREQUAL CMAKE_RUNTIME_OUTPUT_DIRECTORY)
                list(APPEND parts ${target})
            endif()
        endif()
    endforeach()
    add_custom_target(${name})
    add_dependencies(${name} ${parts})
endfunction()

# vek_add_benchmarks_target(<name>): a target that builds every benchmark program of vek_add_benchmark and what
# they need, without the test programs of a whole build; called after the last benchmark.
function(vek_add_benchmarks_target name)
    get_property(benchmarks GLOBAL PROPERTY VEK_BENCHMARK_TARGETS)
    add_custom_target(${name})
    if(benchmarks)
        add_dependencies(${name} ${benchmarks})
    endif()
endfunction()

# vek_add_library(<Name> [STATIC|PLUGIN] [INCLUDE_ROOT dir] SOURCES ... [PUBLIC ...] [PRIVATE ...]
#                 [NO_UNITY] [PRECOMPILE header ...])
# Builds lib<Name> and generates <Name>Export.h with the macro <NAME>_EXPORT. NO_UNITY compiles its units one
# by one; PRECOMPILE names the headers most of its units include (<...> or absolute paths). A Qt library
# (AUTOMOC) precompiles the standard and Qt headers it uses.
# Headers are included from the include root: the source root for the system's libraries
# (<vek/math3d/Matrix.h>, <Loading/Registry.h>), platform/ for the stand-ins (<Core/ObjectsPool.h>).
function(vek_add_library name)
    cmake_parse_arguments(ARG "STATIC;PLUGIN;AUTOMOC;AUTOUIC;NO_UNITY" "INCLUDE_ROOT" "SOURCES;PUBLIC;PRIVATE;PRECOMPILE" ${ARGN})
    if(ARG_STATIC)
        add_library(${name} STATIC ${ARG_SOURCES})
    elseif(ARG_PLUGIN)
        add_library(${name} MODULE ${ARG_SOURCES})
    else()
        add_library(${name} SHARED ${ARG_SOURCES})
    endif()
    if(NOT ARG_INCLUDE_ROOT)
        set(ARG_INCLUDE_ROOT "${CMAKE_SOURCE_DIR}")
    endif()
    string(TOUPPER "${name}" upper)
    generate_export_header(${name}
        BASE_NAME ${name}
        EXPORT_MACRO_NAME ${upper}_EXPORT
        EXPORT_FILE_NAME "${VEK_EXPORTS_DIR}/${name}Export.h")
    if(ARG_STATIC)
        target_compile_definitions(${name} PUBLIC ${upper}_STATIC_DEFINE)
    endif()
    target_include_directories(${name} PUBLIC "${ARG_INCLUDE_ROOT}" "${VEK_EXPORTS_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    if(ARG_AUTOMOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    # Designer forms (.ui among the sources) become ui_<form>.h through uic.
    if(ARG_AUTOUIC)
        set_target_properties(${name} PROPERTIES AUTOUIC ON)
    endif()
    vek_target_flags(${name})
    set(faster)
    if(ARG_NO_UNITY)
        list(APPEND faster NO_UNITY)
    endif()
    if(ARG_AUTOMOC)
        list(PREPEND ARG_PRECOMPILE "${VEK_PCH_DIR}/VekStdPch.h" "${VEK_PCH_DIR}/VekQtPch.h")
    endif()
    vek_compile_faster(${name} ${VEK_UNITY_BATCH_SIZE} ${faster} PRECOMPILE ${ARG_PRECOMPILE})
endfunction()

# vek_add_header_library(<Name> [INCLUDE_ROOT dir] [PUBLIC ...]): headers only, no export macro.
function(vek_add_header_library name)
    cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "PUBLIC" ${ARGN})
    add_library(${name} INTERFACE)
    if(NOT ARG_INCLUDE_ROOT)
        set(ARG_INCLUDE_ROOT "${CMAKE_SOURCE_DIR}")
    endif()
    target_include_directories(${name} INTERFACE "${ARG_INCLUDE_ROOT}")
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
endfunction()

# vek_add_tests(<Library> SOURCES ... [LINKS ...] [AUTOMOC] [NO_MAIN] [NO_UNITY] [PRECOMPILE ...] [PROPERTIES ...])
# Builds <Library>_tests and registers every case with ctest as <Library>.<Suite>.<Case>. NO_UNITY compiles the
# test units one by one, for a program whose units cannot share a batch; PRECOMPILE adds headers to the
# precompiled test framework, standard library and Qt.
function(vek_add_tests library)
    cmake_parse_arguments(ARG "AUTOMOC;NO_MAIN;NO_UNITY" "TIMEOUT" "SOURCES;LINKS;PROPERTIES;PRECOMPILE" ${ARGN})
    set(target ${library}_tests)
    add_executable(${target} ${ARG_SOURCES})
    set(main GTest::gmock_main)
    if(ARG_NO_MAIN)
        set(main GTest::gmock)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} TestSupport TestBuildRoot GTest::gtest ${main} Threads::Threads)
    if(ARG_AUTOMOC)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    vek_target_flags(${target})
    # Test code is not what we measure: without optimisation, and with line tables only, the test units compile in
    # about a sixth less CPU time than with -O1, and the libraries under test keep the tree's optimisation. -Og
    # compiles as fast, but its inlining makes GCC warn about correct code (a class's own operator delete taken for
    # a mismatch).
    if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
        target_compile_options(${target} PRIVATE -O0 -g1)
    endif()
    set(faster)
    if(ARG_NO_UNITY)
        list(APPEND faster NO_UNITY)
    endif()
    vek_compile_faster(${target} ${VEK_UNITY_TESTS_BATCH_SIZE} ${faster}
        PRECOMPILE "${VEK_PCH_DIR}/VekTestsPch.h" ${ARG_PRECOMPILE})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Discovery runs at test time so widget tests list their cases under the test display. A parameterised case is
    # named by its suite's name generator alone: the printed parameter (raw bytes for a struct without PrintTo)
    # would otherwise be appended to every such name.
    gtest_discover_tests(${target}
        TEST_PREFIX "${library}."
        NO_PRETTY_VALUES
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${ARG_PROPERTIES})
endfunction()

# vek_add_benchmark(<name> SOURCES ... [LINKS ...] [NO_UNITY]): builds bin/bench_<name> over Google Benchmark.
function(vek_add_benchmark name)
    cmake_parse_arguments(ARG "NO_UNITY" "" "SOURCES;LINKS" ${ARGN})
    if(NOT VEK_BENCHMARKS)
        return()
    endif()
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY VEK_BENCHMARK_TARGETS ${target})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} TestBuildRoot benchmark::benchmark benchmark::benchmark_main
        Threads::Threads)
    vek_target_flags(${target})
    # Their figures come from the Release tree of ./dev bench; other trees (./dev build, CI) build them only so that
    # they keep compiling and linking, which needs neither optimisation nor debug information.
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
        target_compile_options(${target} PRIVATE -O0 -g0)
    endif()
    set(faster)
    if(ARG_NO_UNITY)
        list(APPEND faster NO_UNITY)
    endif()
    vek_compile_faster(${target} ${VEK_UNITY_TESTS_BATCH_SIZE} ${faster} PRECOMPILE "${VEK_PCH_DIR}/VekBenchPch.h")
endfunction()
