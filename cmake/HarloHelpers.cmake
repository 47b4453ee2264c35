# Small helpers shared by the folder CMakeLists files.

# Adds every immediate subdirectory of the current source directory that holds a
# CMakeLists.txt, in name order, so that parallel work can add folders without
# editing a shared list.
function(harlo_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
       "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}"
       AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# A static library of one engine folder: every .cpp directly in the folder.
# The folder's parent is on the include path, so headers are included as
# "folder/name.h".
function(harlo_engine_library target)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${HARLO_SOURCE_ROOT}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${HARLO_SOURCE_ROOT}")
  endif()
endfunction()

# Links a target created by harlo_engine_library: harlo_link(target [PUBLIC ...]
# [PRIVATE ...]), PUBLIC when no keyword is given. A folder links PUBLIC only what its own headers include; an
# empty folder (an interface library) passes everything on.
function(harlo_link target)
  get_target_property(kind ${target} TYPE)
  list(GET ARGN 0 first)
  if(NOT first MATCHES "^(PUBLIC|PRIVATE)$")
    list(PREPEND ARGN PUBLIC)
  endif()
  if(kind STREQUAL "INTERFACE_LIBRARY")
    list(REMOVE_ITEM ARGN PUBLIC PRIVATE)
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} ${ARGN})
  endif()
endfunction()

# A GoogleTest executable whose cases are registered with CTest one by one.
function(harlo_add_test target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE harlo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "HARLO_SOURCE_ROOT=${HARLO_SOURCE_ROOT}")
endfunction()
