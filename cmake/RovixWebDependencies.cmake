# The libraries of the web build, from the prefix that scripts/web builds (CMAKE_PREFIX_PATH), under the
# target names the desktop build gives them, so the engine and the game link them the same way.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(pugixml REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)

# Header-only libraries, copied into the prefix's include folder.
find_path(ROVIX_WEB_INCLUDE nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${ROVIX_WEB_INCLUDE})
add_library(utf8cpp INTERFACE IMPORTED)
target_include_directories(utf8cpp INTERFACE ${ROVIX_WEB_INCLUDE}/utf8cpp)

# No threads on the page: the engine's worker threads have browser-side stand-ins.
add_library(Threads::Threads INTERFACE IMPORTED)

if(NOT TARGET SDL2::SDL2)
    add_library(SDL2::SDL2 INTERFACE IMPORTED)
    target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
foreach(library IMAGE TTF MIXER)
    string(TOLOWER ${library} name)
    add_library(PkgConfig::SDL2_${library} INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::SDL2_${library} INTERFACE SDL2_${name}::SDL2_${name}-static)
endforeach()
