# cmake --install into a fresh prefix puts the programs, the samples, the docs and the
# manual pages in their places, and man finds the pages there in English and in Japanese
# (run as: cmake -DBINARY_DIR=... -DPREFIX=... -DMAN=... -P install.cmake).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install: ${result}")
endif()
foreach(file bin/zorlan bin/zorbat bin/zorsift bin/lha share/zorlan/samples/zorlan.cfg
             share/doc/zorlan/README.md share/doc/zorlan/LICENSE
             share/man/man1/zorlan.1 share/man/man1/zorbat.1 share/man/man1/zorsift.1
             share/man/man1/lha.1 share/man/man5/zorlan.cfg.5
             share/man/ja/man1/zorlan.1 share/man/ja/man5/zorlan.cfg.5
             share/bash-completion/completions/zorlan share/bash-completion/completions/zorbat
             share/bash-completion/completions/zorsift share/bash-completion/completions/lha)
    if(NOT EXISTS ${PREFIX}/${file})
        message(SEND_ERROR "not installed: ${file}")
    endif()
endforeach()
# The samples are the user's to start from, not the demo's: neither calls itself one.
foreach(sample share/zorlan/samples/ADDRESS.DEF share/zorlan/samples/zorlan.cfg)
    file(READ ${PREFIX}/${sample} bytes HEX)
    string(FIND "${bytes}" "83668382" demo)  # "デモ" in Shift-JIS
    math(EXPR odd "${demo} % 2")
    if(demo GREATER_EQUAL 0 AND odd EQUAL 0)
        message(SEND_ERROR "the installed ${sample} calls itself a demo")
    endif()
endforeach()
# Every relative link of the installed README and docs leads to an installed file.
file(GLOB documents ${PREFIX}/share/doc/zorlan/*.md ${PREFIX}/share/doc/zorlan/docs/*.md)
foreach(document ${documents})
    file(READ ${document} text)
    # "](" becomes a mark without brackets, at which a CMake list would not split.
    string(REPLACE "](" "=>link=" text "${text}")
    string(REGEX MATCHALL "=>link=[^)#: \n]+" links "${text}")
    get_filename_component(here ${document} DIRECTORY)
    foreach(link IN LISTS links)
        string(REPLACE "=>link=" "" target "${link}")
        if(NOT EXISTS "${here}/${target}")
            message(SEND_ERROR "${document} links to ${target}, which is not installed")
        endif()
    endforeach()
endforeach()
# A doc that a manual page names is where an installed user finds it, under the prefix.
file(GLOB_RECURSE manual_pages ${PREFIX}/share/man/*.[15])
foreach(page ${manual_pages})
    file(READ ${page} text)
    string(REGEX MATCHALL "[A-Za-z/._-]*docs/[a-z-]+\\.md" named "${text}")
    foreach(doc IN LISTS named)
        if(NOT doc MATCHES "^share/doc/zorlan/docs/" OR NOT EXISTS ${PREFIX}/${doc})
            message(SEND_ERROR "${page} names ${doc}, which is not an installed doc under the prefix")
        endif()
    endforeach()
endforeach()
if(NOT EXISTS ${PREFIX}/share/doc/zorlan/docs/screen.png OR
   NOT EXISTS ${PREFIX}/share/doc/zorlan/docs/installing.md)
    message(SEND_ERROR "the docs are not installed in share/doc/zorlan/docs/")
endif()
foreach(language en ja)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${PREFIX}/share/man MANWIDTH=80
                            LC_ALL=C.UTF-8 ${MAN} -L ${language} zorlan
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "man -L ${language} zorlan: ${result}")
    endif()
    if(language STREQUAL "ja" AND NOT out MATCHES "パスワード付き個人住所録")
        message(SEND_ERROR "man -L ja zorlan did not show the Japanese page:\n${out}")
    endif()
    if(language STREQUAL "en" AND NOT out MATCHES "password-protecting personal address book")
        message(SEND_ERROR "man -L en zorlan did not show the English page:\n${out}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
