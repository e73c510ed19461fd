# The rooms of the code, lowest first: the one declaration of their order.  Each entry is
# "room: the rooms it stands on".  A room's sources may include its own headers, those of
# the rooms it stands on and, through them, of every room further down; never a header of
# a room above it or beside it.  A room is a folder; a folder inside a room's folder is a
# room of its own when it is listed (zorbat/base is one, zorbat is its driver above it).
#
# The top CMakeLists.txt adds the rooms' folders in this order, tests/layering.cmake checks
# every include of the sources against it (layering.rooms), and docs/development.md draws
# it.  A new room goes in here, above everything it uses.
set(ZOR_ROOM_ORDER
    "book:"
    "platform/os:"
    "platform/pc98: platform/os"
    "platform/terminal: platform/pc98"
    "platform/testing: platform/pc98"
    "db: book platform/os"
    "integrity: platform/os"
    "screen: book platform/pc98"
    "placeholders: book platform/os"
    "memo: db"
    "interchange: db"
    "postcards: db"
    "postcards/cairo: postcards"
    "cards: interchange"
    "lha: platform/os"
    "zorsift: platform/os"
    "zorbat/base: db"
    "zorbat/settings: zorbat/base cards"
    "zorbat/registration: zorbat/base"
    "zorbat/rebuild: zorbat/base screen"
    "zorbat/macro: zorbat/base placeholders memo"
    "zorbat/shell: zorbat/base cards memo"
    "zorbat: zorbat/shell zorbat/settings zorbat/registration zorbat/rebuild zorbat/macro cards postcards/cairo integrity"
    "zorlan: screen memo placeholders integrity platform/terminal"
    "tools: zorlan platform/testing")

# What the tests' support (tests/support) stands on.  The tests of a room (tests/<top folder>)
# may include that room and its sub-rooms, what they stand on, the fakes, the support and
# their own folder; benchmarks and fuzz targets may include any room.
set(ZOR_TEST_SUPPORT_USES db platform/testing)

# ZOR_ROOMS: the top folders of the rooms, in the order of their first room.
set(ZOR_ROOMS "")
foreach(entry IN LISTS ZOR_ROOM_ORDER)
    string(REGEX REPLACE "[:/].*" "" top "${entry}")
    if(NOT top IN_LIST ZOR_ROOMS)
        list(APPEND ZOR_ROOMS ${top})
    endif()
endforeach()

# zor_room_names(out): every room, lowest first.
function(zor_room_names out)
    set(names "")
    foreach(entry IN LISTS ZOR_ROOM_ORDER)
        string(REGEX REPLACE ":.*" "" name "${entry}")
        list(APPEND names ${name})
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# zor_room_uses(room out): the rooms room stands on, directly or through others.  Fails
# when the declaration names a room it has not declared further down.
function(zor_room_uses room out)
    set(found "")
    set(seen "")
    foreach(entry IN LISTS ZOR_ROOM_ORDER)
        string(REGEX REPLACE ":.*" "" name "${entry}")
        string(REGEX REPLACE "^[^:]*:[ ]*" "" uses "${entry}")
        string(REGEX REPLACE "[ ]+" ";" uses "${uses}")
        foreach(used IN LISTS uses)
            if(NOT used IN_LIST seen)
                message(FATAL_ERROR "rooms.cmake: ${name} stands on ${used}, which is not below it")
            endif()
        endforeach()
        set(uses_${name} "${uses}")
        list(APPEND seen ${name})
    endforeach()
    if(NOT room IN_LIST seen)
        message(FATAL_ERROR "rooms.cmake: no room ${room}")
    endif()
    set(todo ${uses_${room}})
    while(todo)
        list(POP_FRONT todo next)
        if(NOT next IN_LIST found)
            list(APPEND found ${next})
            list(APPEND todo ${uses_${next}})
        endif()
    endwhile()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
