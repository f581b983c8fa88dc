# One test executable per test source, so a broken suite never hides the others.
# Usage: rovix_add_tests(<prefix> [LIBS <targets...>] [LABELS <labels...>] [SOURCES <files...>])
# Without SOURCES every *Test.cpp of the calling folder is one. Each test carries the label <prefix> and
# the LABELS given.
function(rovix_add_tests prefix)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS;SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    endif()
    foreach(src ${ARG_SOURCES})
        get_filename_component(name ${src} NAME_WE)
        set(target ${prefix}_${name})
        add_executable(${target} ${src})
        rovix_warnings(${target})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
        # The properties are set by a script that CTest reads after the discovered tests: list values
        # (two labels, two environment variables) passed through gtest_discover_tests lose all but one.
        set(properties "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
        string(JOIN ";" labels ${prefix} ${ARG_LABELS})
        file(WRITE ${properties}
            "if(${target}_TESTS)\n"
            "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\"\n"
            "      ENVIRONMENT \"ROVIX_RESOURCES=${ROVIX_RESOURCE_DIR};ROVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
    endforeach()
endfunction()
