# The install commands that the README and docs/installing.md give: every build runs on
# all processors (one job takes minutes), and no command installs into the home directory
# as root (it would leave files there that the user can neither change nor remove).
# (run as: cmake -DSOURCE_DIR=... -P install_commands.cmake)
foreach(document README.md docs/installing.md)
    file(STRINGS ${SOURCE_DIR}/${document} lines)
    foreach(line IN LISTS lines)
        if(line MATCHES "cmake --build" AND NOT line MATCHES "(-j|--parallel)")
            message(SEND_ERROR "${document}: a build with one job: ${line}")
        endif()
        if(line MATCHES "sudo" AND line MATCHES "(~/|\\$HOME|--prefix ~)")
            message(SEND_ERROR "${document}: an install into the home directory as root: ${line}")
        endif()
    endforeach()
endforeach()
