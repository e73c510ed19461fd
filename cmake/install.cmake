# What cmake --install puts besides the programs (zor_program installs those in bin/):
#   share/zorlan/samples/         the sample settings text zorlan.cfg and the sample output
#                                 template ADDRESS.DEF, which zorbat --new-book copies
#   share/zorlan/macros/          the macros that ship and make-macro (macros/CMakeLists.txt);
#                                 zorbat --new-book copies phone.mac as ZORLAN.MAC
# Nothing lies in share/zorlan/ itself: with --prefix ~/.local it is the directory of the
# user's book (zorbat --new-book), which holds the book alone.
#   share/doc/zorlan/             README, licence and changes; the docs (pictures included)
#                                 in docs/ below it, so that the README's links hold
#   share/man/man1, man5, ja/...  the manual pages, English and Japanese
#   share/bash-completion/completions/  the bash completion of the four programs
set(ZOR_SAMPLES ${CMAKE_INSTALL_DATADIR}/zorlan/samples)
install(FILES demo/zorlan.cfg DESTINATION ${ZOR_SAMPLES})
# Templates of the output definition, where they ship.
file(GLOB ZOR_TEMPLATES ${PROJECT_SOURCE_DIR}/demo/*.DEF ${PROJECT_SOURCE_DIR}/templates/*)
if(ZOR_TEMPLATES)
    install(FILES ${ZOR_TEMPLATES} DESTINATION ${ZOR_SAMPLES})
endif()

file(GLOB ZOR_DOCS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ZOR_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
if(EXISTS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
    install(FILES CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

foreach(language "" "ja/")
    foreach(section 1 5)
        file(GLOB pages ${PROJECT_SOURCE_DIR}/man/${language}*.${section})
        if(pages)
            install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}man${section})
        endif()
    endforeach()
endforeach()

# bash completion, as bash-completion lays it out: a file of each program's name (the one
# script completes all four) in share/bash-completion/completions, where bash-completion
# looks under /usr, /usr/local and ~/.local alike.
foreach(program zorlan zorbat zorsift lha)
    install(FILES completion/zorlan.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
