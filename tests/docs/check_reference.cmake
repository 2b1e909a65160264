# Fails when the committed reference pages differ from what make_reference writes now. Run the target `reference`
# to write them anew.
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${HELP} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_reference failed")
endif()
foreach(page parameters.md commands.md)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${page} ${COMMITTED}/${page} RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "docs/reference/${page} is out of date: build the target `reference` and commit the page")
    endif()
endforeach()
