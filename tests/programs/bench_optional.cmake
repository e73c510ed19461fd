# The benchmarks are optional for ./dev test: configured with its switches and without
# Google Benchmark, the tree configures and says in one line that the benchmarks are left
# out; only ZOR_REQUIRE_BENCH (./dev bench) stops there
# (run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P bench_optional.cmake).
set(switches -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=ON -DZOR_REQUIRE_DEPENDENCIES=ON
             -DZOR_FUZZ=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
foreach(require OFF ON)
    file(REMOVE_RECURSE ${WORK_DIR})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} ${switches}
                            -DZOR_REQUIRE_BENCH=${require}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(require STREQUAL "OFF")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "configure without Google Benchmark failed:\n${err}")
        endif()
        if(NOT err MATCHES "Benchmarks skipped: libbenchmark-dev not installed")
            message(SEND_ERROR "no notice that the benchmarks are left out:\n${err}")
        endif()
    elseif(result EQUAL 0 OR NOT err MATCHES "Benchmarks need libbenchmark-dev")
        message(SEND_ERROR "ZOR_REQUIRE_BENCH did not stop the configure:\n${err}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
