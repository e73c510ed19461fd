# The include rules between the rooms and between the platform's libraries.  Run with
# -DSOURCE_DIR=<tree> -DRULE=<rule>; fails listing every include that breaks the rule.
#
#   posix      no room above platform/ (nor its tests) includes a POSIX, terminal, iconv or
#              errno header: the platform answers for the machine, and a failed file call
#              gives its cause through the file layer
#   platform   the platform's libraries include only downwards: os/ includes no other
#              platform library, pc98/ (the pure machine) neither the terminal nor any POSIX
#              or terminal header, and no shipped library includes the fakes of testing/
#   testing    nothing above platform/ includes platform/testing/ but tests, benchmarks,
#              fuzz targets and the documentation's tools/ (never installed)
#   book       the layout room stands on nothing: book/ includes only book/ and the standard
#              library
set(rooms book db integrity screen text_output memo zorlan zorbat zorsift lha)
set(posix_headers
    "unistd\\.h" "fcntl\\.h" "sys/[a-z_]+\\.h" "linux/[a-z_]+\\.h" "termios\\.h" "iconv\\.h"
    "spawn\\.h" "dirent\\.h" "signal\\.h" "csignal" "pthread\\.h" "poll\\.h" "langinfo\\.h"
    "locale\\.h" "clocale" "pwd\\.h" "dlfcn\\.h" "time\\.h" "ctime" "wait\\.h" "filesystem" "cerrno" "errno\\.h")

set(bad "")

# Every include line of the sources under dirs that names one of the patterns.
function(check_includes dirs patterns why)
    foreach(dir IN LISTS dirs)
        if(NOT EXISTS ${dir})
            continue()
        endif()
        file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.cpp)
        foreach(f IN LISTS files)
            file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include")
            foreach(line IN LISTS lines)
                foreach(p IN LISTS patterns)
                    if(line MATCHES "[<\"]${p}[>\"]")
                        file(RELATIVE_PATH name ${SOURCE_DIR} ${f})
                        list(APPEND bad "${name}: ${line}  (${why})")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    set(bad "${bad}" PARENT_SCOPE)
endfunction()

if(RULE STREQUAL "posix")
    set(dirs ${SOURCE_DIR}/tools ${SOURCE_DIR}/tests/tools)
    foreach(room IN LISTS rooms)
        list(APPEND dirs ${SOURCE_DIR}/${room} ${SOURCE_DIR}/tests/${room})
    endforeach()
    check_includes("${dirs}" "${posix_headers}" "only platform/ speaks to the system")
elseif(RULE STREQUAL "platform")
    check_includes("${SOURCE_DIR}/platform/os"
                   "platform/pc98/.*;platform/terminal/.*;platform/testing/.*"
                   "the OS boundary includes no other platform library")
    check_includes("${SOURCE_DIR}/platform/pc98"
                   "platform/terminal/.*;platform/testing/.*;${posix_headers}"
                   "the PC-98 machine is pure")
    check_includes("${SOURCE_DIR}/platform/terminal" "platform/testing/.*"
                   "no shipped library includes a fake")
elseif(RULE STREQUAL "testing")
    set(dirs "")
    foreach(room IN LISTS rooms)
        list(APPEND dirs ${SOURCE_DIR}/${room})
    endforeach()
    check_includes("${dirs}" "platform/testing/.*" "fakes are for tests and benchmarks")
elseif(RULE STREQUAL "book")
    check_includes("${SOURCE_DIR}/book" "platform/.*;db/.*;screen/.*;zor[a-z]*/.*;integrity/.*"
                   "the layouts stand on nothing")
else()
    message(FATAL_ERROR "layering.cmake: unknown RULE '${RULE}'")
endif()

if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "Includes against the layering (${RULE}):\n${text}")
endif()
