# Declares the libraries, tests and benchmarks of the system with the same flags everywhere.
include(GenerateExportHeader)

set(VEK_EXPORTS_DIR "${CMAKE_BINARY_DIR}/exports")

function(vek_target_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VEK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(VEK_SANITIZER STREQUAL "asan")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VEK_SANITIZER STREQUAL "tsan")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT VEK_SANITIZER STREQUAL "")
    message(FATAL_ERROR "Unknown VEK_SANITIZER '${VEK_SANITIZER}' (asan, tsan or empty)")
endif()

# vek_add_library(<Name> [STATIC|PLUGIN] [INCLUDE_ROOT dir] SOURCES ... [PUBLIC ...] [PRIVATE ...])
# Builds lib<Name> and generates <Name>Export.h with the macro <NAME>_EXPORT.
# Headers are included from the include root: the source root for the system's libraries
# (<vek/math3d/Matrix.h>, <Loading/Registry.h>), platform/ for the stand-ins (<Core/ObjectsPool.h>).
function(vek_add_library name)
    cmake_parse_arguments(ARG "STATIC;PLUGIN;AUTOMOC;AUTOUIC" "INCLUDE_ROOT" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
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

# vek_add_tests(<Library> SOURCES ... [LINKS ...] [AUTOMOC] [NO_MAIN] [PROPERTIES ...])
# Builds <Library>_tests and registers every case with ctest as <Library>.<Suite>.<Case>.
function(vek_add_tests library)
    cmake_parse_arguments(ARG "AUTOMOC;NO_MAIN" "TIMEOUT" "SOURCES;LINKS;PROPERTIES" ${ARGN})
    set(target ${library}_tests)
    add_executable(${target} ${ARG_SOURCES})
    set(main GTest::gmock_main)
    if(ARG_NO_MAIN)
        set(main GTest::gmock)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} TestSupport GTest::gtest ${main} Threads::Threads)
    if(ARG_AUTOMOC)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
    vek_target_flags(${target})
    # Test code is not what we measure; lighter optimisation and line tables only keep the build short.
    if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release)$")
        target_compile_options(${target} PRIVATE -O1 -g1)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # Discovery runs at test time so widget tests list their cases under the test display.
    gtest_discover_tests(${target}
        TEST_PREFIX "${library}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${ARG_PROPERTIES})
endfunction()

# vek_add_benchmark(<name> SOURCES ... [LINKS ...]): builds bin/bench_<name> over Google Benchmark.
function(vek_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    if(NOT VEK_BENCHMARKS)
        return()
    endif()
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
    vek_target_flags(${target})
endfunction()
