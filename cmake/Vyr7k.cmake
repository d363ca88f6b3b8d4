# Helpers shared by the areas' CMakeLists.txt files.
#
# Sources are collected from folders so that adding a file needs no build
# edit; headers sit next to their sources.

# vyr7k_sources(OUT dir...) - every .cpp below the given folders, sorted.
function(vyr7k_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(SORT all)
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# vyr7k_test(NAME dir... LIBS lib...) - one GoogleTest executable registered
# with CTest. Each test gets its own HOME and XDG folders from the fixture
# helpers in tests/support; no test depends on the developer's environment.
function(vyr7k_test name)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  vyr7k_sources(srcs ${T_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vyr7k-test-support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    # One variable per property: the discovery script splits a list value.
    PROPERTIES ENVIRONMENT "VYR7K_BUILD_DIR=${CMAKE_BINARY_DIR}"
               ENVIRONMENT_MODIFICATION "VYR7K_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
endfunction()

# vyr7k_add_subfolders() - adds every subfolder of the current folder that
# carries a CMakeLists.txt, in name order.
function(vyr7k_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
