# zarel_layer(<folder> [USES <folder>...])
#
# Makes the library zarel_<folder> of every source file below src/lib/<folder>. USES names the layers that it may
# include; scripts/lint holds the sources to that list.
function(zarel_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "USES")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/lib/${folder}/*.cpp)
    list(TRANSFORM LAYER_USES PREPEND zarel_)
    if(NOT sources)
        add_library(zarel_${folder} INTERFACE)
        target_link_libraries(zarel_${folder} INTERFACE ${LAYER_USES})
        return()
    endif()
    add_library(zarel_${folder} STATIC ${sources})
    target_include_directories(zarel_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src/lib)
    target_link_libraries(zarel_${folder} PUBLIC ${LAYER_USES})
endfunction()
