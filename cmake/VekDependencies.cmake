# Outside libraries, found once for the whole tree.
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
if(VEK_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
