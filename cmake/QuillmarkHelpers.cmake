# quillmark_library(<target> [DEPS <targets...>])
# One library per source folder: every .cpp of the folder (and of its sub-folders) belongs to it.
function(quillmark_library target)
  cmake_parse_arguments(QL "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${QL_DEPS})
endfunction()

# quillmark_tests(LIBS <targets...>)
# Every <name>_test.cpp of the calling folder becomes one test program; a file named
# <name>_dbtest.cpp uses the shared MariaDB server and never runs beside another such test.
function(quillmark_tests)
  cmake_parse_arguments(QT "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_dbtest.cpp)
  file(RELATIVE_PATH _area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _area "${_area}")
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    set(_exe "${_area}_${_name}")
    add_executable(${_exe} ${_src})
    target_link_libraries(${_exe} PRIVATE quillmark_testsupport ${QT_LIBS})
    if(_name MATCHES "_dbtest$")
      gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES RESOURCE_LOCK zelvar_db LABELS db TIMEOUT 600)
    else()
      gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
endfunction()
