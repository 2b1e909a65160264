# Installs the program under a scratch DESTDIR and runs it from another directory: it must find the directory of its
# start-up script and its help.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${OUT} ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/zarel
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/zarel lib/zarel/scripts/zrinit lib/zarel/helpdir/zarel.idx share/man/man1/zarel.1
             share/doc/zarel/manual.md share/doc/zarel/reference/commands.md share/doc/zarel/reference/parameters.md)
    if(NOT EXISTS ${OUT}/opt/zarel/${file})
        message(FATAL_ERROR "the install has no ${file}")
    endif()
endforeach()
file(WRITE ${OUT}/commands.txt "echo $sourcepath\nhelp tran\nquit\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZAREL_LIB_DIR --unset=ZAREL_SCRIPTS --unset=ZAREL_HELP_DIR
                        ${OUT}/opt/zarel/bin/zarel -n
                WORKING_DIRECTORY ${OUT} INPUT_FILE ${OUT}/commands.txt OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT output MATCHES " [^ ]*/opt/zarel/lib/zarel/scripts\n" OR NOT output MATCHES "tran: transient analysis")
    message(FATAL_ERROR "the installed program did not find its files:\n${output}\n${errors}")
endif()
