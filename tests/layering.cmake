# The include rules between the rooms and between the platform's libraries.  Run with
# -DSOURCE_DIR=<tree> -DRULE=<rule> [-DROOMS=<the declaration, cmake/rooms.cmake of the tree>];
# fails listing every include that breaks the rule.
#
#   rooms      every include of a room's sources (and of its tests) names a header of the
#              room itself or of a room it stands on, as cmake/rooms.cmake declares them:
#              nothing includes a room above it or beside it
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
cmake_minimum_required(VERSION 3.25)
if(NOT ROOMS)
    set(ROOMS ${SOURCE_DIR}/cmake/rooms.cmake)
endif()
include(${ROOMS})
zor_room_names(all_rooms)
# The rooms above the platform (their top folders), and those of them that ship.
set(rooms "")
foreach(top IN LISTS ZOR_ROOMS)
    if(NOT top STREQUAL "platform")
        list(APPEND rooms ${top})
    endif()
endforeach()
set(shipped_rooms ${rooms})
list(REMOVE_ITEM shipped_rooms tools)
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

# The room of a path inside the tree (relative): the longest declared room it lies in, or "".
function(room_of path out)
    set(best "")
    foreach(room IN LISTS all_rooms)
        string(LENGTH "${room}" n)
        string(LENGTH "${best}" m)
        string(FIND "${path}" "${room}/" at)
        if(at EQUAL 0 AND n GREATER m)
            set(best ${room})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every quoted include of the files under dir (relative to the tree) whose room is "own" (or,
# for own "", every file) against allowed: the rooms and folders its includes may name.
function(check_room_includes dir own allowed why)
    if(NOT EXISTS ${SOURCE_DIR}/${dir})
        return()
    endif()
    file(GLOB_RECURSE files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
    foreach(f IN LISTS files)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${f})
        if(own)
            room_of("${name}" home)
            if(NOT home STREQUAL own)
                continue()  # a sub-room's file, checked with its own room
            endif()
        endif()
        file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" target "${line}")
            room_of("${target}" there)
            set(ok FALSE)
            foreach(a IN LISTS allowed)
                string(FIND "${target}" "${a}/" at)
                if(there STREQUAL a OR (there STREQUAL "" AND at EQUAL 0))
                    set(ok TRUE)
                endif()
            endforeach()
            if(NOT ok)
                if(there STREQUAL "")
                    set(there "no room")
                endif()
                list(JOIN allowed " " may)
                list(APPEND bad "${name}: ${line}  (${there}: ${why}, which may include ${may})")
            endif()
        endforeach()
    endforeach()
    set(bad "${bad}" PARENT_SCOPE)
endfunction()

# A room, with what it stands on: what its sources may include.
function(room_allowed room out)
    zor_room_uses(${room} uses)
    set(${out} ${room} ${uses} PARENT_SCOPE)
endfunction()

if(RULE STREQUAL "rooms")
    foreach(room IN LISTS all_rooms)
        room_allowed(${room} allowed)
        check_room_includes(${room} ${room} "${allowed}" "above or beside ${room}")
    endforeach()
    # The tests of a top folder: its rooms and what they stand on, the fakes and the support.
    zor_room_uses(platform/testing fakes)
    foreach(top IN LISTS ZOR_ROOMS)
        set(allowed platform/testing ${fakes} tests/support tests/${top})
        foreach(room IN LISTS all_rooms)
            if(room STREQUAL top OR room MATCHES "^${top}/")
                room_allowed(${room} more)
                list(APPEND allowed ${more})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES allowed)
        check_room_includes(tests/${top} "" "${allowed}" "not a room that tests/${top} tests")
    endforeach()
    set(allowed tests/support)
    foreach(room IN LISTS ZOR_TEST_SUPPORT_USES)
        room_allowed(${room} more)
        list(APPEND allowed ${more})
    endforeach()
    check_room_includes(tests/support "" "${allowed}" "not for the tests' support")
elseif(RULE STREQUAL "posix")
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
    foreach(room IN LISTS shipped_rooms)
        list(APPEND dirs ${SOURCE_DIR}/${room})
    endforeach()
    check_includes("${dirs}" "platform/testing/.*" "fakes are for tests and benchmarks")
elseif(RULE STREQUAL "book")
    room_allowed(book allowed)
    check_room_includes(book book "${allowed}" "the layouts stand on nothing")
else()
    message(FATAL_ERROR "layering.cmake: unknown RULE '${RULE}'")
endif()

if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "Includes against the layering (${RULE}):\n${text}")
endif()
