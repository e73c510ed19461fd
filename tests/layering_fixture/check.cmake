# The room-order check catches a back edge: run over this folder, a small tree whose includes
# go up, sideways and down, it must fail, naming each include that goes up or sideways and no
# other.  Run with -DSOURCE_DIR=<tree> (the real one, for its rooms.cmake and layering.cmake).
set(here ${SOURCE_DIR}/tests/layering_fixture)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${here} -DROOMS=${SOURCE_DIR}/cmake/rooms.cmake
                        -DRULE=rooms -P ${SOURCE_DIR}/tests/layering.cmake
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with back edges")
endif()
foreach(expected
        "db/engine.cpp: #include \"zorlan/run_state.h\""
        "zorbat/base/run_state.cpp: #include \"zorbat/macro/macro_source.h\""
        "zorbat/rebuild/rebuild.cpp: #include \"zorbat/registration/bulk_store.h\"")
    string(FIND "${output}" "${expected}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the check did not name ${expected}:\n${output}")
    endif()
endforeach()
foreach(allowed "db/engine.cpp: #include \"db/engine.h\"" "zorlan/main.cpp" "db/key_file.h\"")
    string(FIND "${output}" "${allowed}" at)
    if(at GREATER_EQUAL 0)
        message(FATAL_ERROR "the check named an include that goes down, ${allowed}:\n${output}")
    endif()
endforeach()
