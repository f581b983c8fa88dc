# One warning set for every target of the project; with ROVIX_WERROR a warning fails the build.
function(rovix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
                                             -Wno-unused-parameter)
    if(ROVIX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
