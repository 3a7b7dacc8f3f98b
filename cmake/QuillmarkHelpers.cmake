# quillmark_library(<target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per source folder: every .cpp of the folder (and of its sub-folders) belongs to it.
# DEPS are the targets whose headers this library's own headers include (passed on to users);
# PRIVATE_DEPS are used by the sources only. Which layer may include which is checked by the
# layering test (tests/layering).
function(quillmark_library target)
  cmake_parse_arguments(QL "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(_compiled ${_sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(NOT _compiled)
    # A layer without code yet: a target others may already name.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${QL_DEPS} ${QL_PRIVATE_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${QL_DEPS})
  if(QL_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${QL_PRIVATE_DEPS})
  endif()
endfunction()

# quillmark_tests(LIBS <targets...>)
# Every <name>_test.cpp of the calling folder becomes one test program; a file named
# <name>_dbtest.cpp uses the shared MariaDB server and never runs beside another such test.
# Works in any folder under tests/: a sub-folder (tests/collect/agent/ ...) has its own
# CMakeLists.txt calling quillmark_tests and is added by its parent with add_subdirectory.
# The programs are named after the folder: tests/collect/agent/x_test.cpp -> collect_agent_x_test.
# A test file that needs other ctest properties names them in a variable set before the call,
# e.g. set(QUILLMARK_TEST_PROPERTIES_x_test RESOURCE_LOCK ... TIMEOUT ...) for x_test.cpp; they
# come after the defaults and replace those of the same name.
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
        PROPERTIES RESOURCE_LOCK zelvar_db LABELS db TIMEOUT 600 ${QUILLMARK_TEST_PROPERTIES_${_name}})
    else()
      gtest_discover_tests(${_exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ${QUILLMARK_TEST_PROPERTIES_${_name}})
    endif()
  endforeach()
endfunction()

# quillmark_test_subdirectories()
# Adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(quillmark_test_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()
