# One warning set for every target of the project.
function(rovix_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
                                             -Wno-unused-parameter)
endfunction()
