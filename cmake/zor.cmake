# Build conventions shared by every room.
#
# zor_defaults(target): C++20, warnings, Shift-JIS string literals, sanitizers when asked.
# zor_library(name SOURCES ... [DEPS ...]): a room's static library zor_<name>.
# zor_program(name SOURCES ... DEPS ...): an installed executable.
# zor_test(room SOURCES ... DEPS ...): the room's GoogleTest binary, discovered by CTest.

set(ZOR_WARNINGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wnull-dereference -Wimplicit-fallthrough -Wformat -Wmissing-declarations)

function(zor_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    # Sources are UTF-8; every string literal of the system is Shift-JIS (code page 932).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE ${ZOR_WARNINGS} -finput-charset=UTF-8
                                                 -fexec-charset=CP932)
    else()
        # clang has no execution charset but UTF-8: the fuzz build compiles a copy of the
        # sources whose literals are already Shift-JIS escapes (fuzz/transcode.py).
        target_compile_options(${target} PRIVATE ${ZOR_WARNINGS})
    endif()
    if(ZOR_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(ZOR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(ZOR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

function(zor_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(zor_${name} STATIC ${ARG_SOURCES})
    target_include_directories(zor_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(zor_${name} PUBLIC ${ARG_DEPS})
    zor_defaults(zor_${name})
endfunction()

function(zor_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    zor_defaults(${name})
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

function(zor_test room)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(test_${room} ${ARG_SOURCES})
    target_link_libraries(test_${room} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    target_include_directories(test_${room} PRIVATE ${PROJECT_SOURCE_DIR})
    zor_defaults(test_${room})
    # Command-line tests find the built programs here.
    target_compile_definitions(test_${room} PRIVATE ZOR_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                                    ZOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(test_${room} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${room})
endfunction()
