# The dependency rules between the folders (README, "How the pieces fit"), checked on every #include:
#   engine/             includes only the engine; its portable part, engine/src/, names no SDL header
#   server/             includes only the server
#   Classes/            includes the game and the engine, each header named with its folder
#   Classes/widgets/, Classes/Lib/common/, Classes/Extensions/
#                       leaves: they include only the engine and one another
# A quoted include is looked up as the compiler would (the file's own folder, where the area allows it, then
# the area's include roots); one found nowhere there, or found outside what the area may reach, breaks the rule.
#
#   cmake -DROOT=<tree> -P IncludeRules.cmake                  prints each broken rule; fails if there is one
#   cmake -DROOT=<tree> -DEXPECT=<file> -P IncludeRules.cmake  fails unless the broken rules are those listed

# Areas, the most specific first: the folders they hold, whether a file may include from its own folder, where
# quoted includes are looked up, the folders they may reach, folders they never reach, and the angle includes
# they never name.
set(areas leaves game portable_engine engine server)

set(leaves_name "a leaf of the game")
set(leaves_dirs Classes/widgets Classes/Lib/common Classes/Extensions)
set(leaves_own_folder OFF)
set(leaves_look_in Classes engine/include)
set(leaves_reach Classes/widgets Classes/Lib/common Classes/Extensions engine/include)

set(game_name "the game")
set(game_dirs Classes)
set(game_own_folder OFF)
set(game_look_in Classes engine/include)
set(game_reach Classes engine/include)

set(portable_engine_name "the portable engine")
set(portable_engine_dirs engine/src)
set(portable_engine_own_folder ON)
set(portable_engine_look_in engine/include)
set(portable_engine_reach engine)
set(portable_engine_never engine/include/engine/sdl)
set(portable_engine_never_angle "^SDL")

set(engine_name "the engine")
set(engine_dirs engine)
set(engine_own_folder ON)
# The backends (engine/curl, engine/web) share private headers of engine/src, on the engine's private path.
set(engine_look_in engine/include engine/src)
set(engine_reach engine)

set(server_name "the server")
set(server_dirs server)
set(server_own_folder ON)
set(server_look_in server/include server/src)
set(server_reach server)

# True in `out` when the relative path `path` lies in one of `folders`.
function(rovix_path_in path folders out)
    foreach(folder ${folders})
        string(FIND "${path}/" "${folder}/" at)
        if(at EQUAL 0)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# The broken rules of one file of `area`, appended to the list `out`.
function(rovix_check_file root file area out)
    set(broken ${${out}})
    file(RELATIVE_PATH relative ${root} ${file})
    get_filename_component(own_folder ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            set(header ${CMAKE_MATCH_1})
            if(DEFINED ${area}_never_angle AND header MATCHES "${${area}_never_angle}")
                list(APPEND broken "${relative}: <${header}> is a header ${${area}_name} may not include")
            endif()
            continue()
        endif()
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        set(candidates)
        if(${area}_own_folder)
            list(APPEND candidates ${own_folder}/${header})
        endif()
        foreach(folder ${${area}_look_in})
            list(APPEND candidates ${root}/${folder}/${header})
        endforeach()
        set(found "")
        foreach(candidate ${candidates})
            if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
                get_filename_component(found ${candidate} REALPATH)
                break()
            endif()
        endforeach()
        if(found STREQUAL "")
            list(APPEND broken "${relative}: \"${header}\" is not a header ${${area}_name} may include")
            continue()
        endif()
        file(RELATIVE_PATH reached ${root} ${found})
        rovix_path_in(${reached} "${${area}_reach}" allowed)
        rovix_path_in(${reached} "${${area}_never}" forbidden)
        if(NOT allowed OR forbidden)
            list(APPEND broken "${relative}: \"${header}\" is ${reached}, which ${${area}_name} may not include")
        endif()
    endforeach()
    set(${out} ${broken} PARENT_SCOPE)
endfunction()

# Every broken rule under `root`, one entry each, in `out`.
function(rovix_include_violations root out)
    get_filename_component(root ${root} REALPATH)
    file(GLOB_RECURSE sources ${root}/engine/*.h ${root}/engine/*.cpp ${root}/server/*.h ${root}/server/*.cpp
         ${root}/Classes/*.h ${root}/Classes/*.cpp)
    list(SORT sources)
    set(broken)
    foreach(file ${sources})
        file(RELATIVE_PATH relative ${root} ${file})
        foreach(area ${areas})
            rovix_path_in(${relative} "${${area}_dirs}" inside)
            if(inside)
                rovix_check_file(${root} ${file} ${area} broken)
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} ${broken} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
    rovix_include_violations(${ROOT} broken)
    if(DEFINED EXPECT)
        file(STRINGS ${EXPECT} expected REGEX "^[^#]")
        if(NOT broken STREQUAL expected)
            string(REPLACE ";" "\n  " found_text "${broken}")
            string(REPLACE ";" "\n  " expected_text "${expected}")
            message(FATAL_ERROR "broken rules found:\n  ${found_text}\nexpected:\n  ${expected_text}")
        endif()
        list(LENGTH expected count)
        message(STATUS "the ${count} broken rules expected, and no others")
    elseif(broken)
        string(REPLACE ";" "\n  " text "${broken}")
        message(FATAL_ERROR "includes that break the dependency rules (README, \"How the pieces fit\"):\n  ${text}")
    else()
        message(STATUS "every include keeps to the dependency rules")
    endif()
endif()
