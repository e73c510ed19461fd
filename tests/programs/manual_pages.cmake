# Every manual page formats without a single warning, with groff -ww and with man --warnings
# (run as: cmake -DSOURCE_DIR=... -DGROFF=... -DMAN=... -P manual_pages.cmake).
file(GLOB pages ${SOURCE_DIR}/man/*.[15] ${SOURCE_DIR}/man/ja/*.[15])
list(LENGTH pages count)
if(count LESS 10)
    message(FATAL_ERROR "expected the ten pages, English and Japanese; found ${count}")
endif()
foreach(page IN LISTS pages)
    execute_process(COMMAND ${GROFF} -ww -man -k -Tutf8 -z ${page}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0 OR NOT err STREQUAL "")
        message(SEND_ERROR "groff -ww ${page}: ${result}\n${err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
                            ${MAN} --warnings -l ${page}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0 OR NOT err STREQUAL "" OR out STREQUAL "")
        message(SEND_ERROR "man --warnings -l ${page}: ${result}\n${err}")
    endif()
endforeach()
