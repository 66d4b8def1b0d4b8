# Shared compile settings and helpers for the project's targets.

add_library(zk_options INTERFACE)
target_compile_options(zk_options INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # typeid(*component) is the intended dynamic type test.
  target_compile_options(zk_options INTERFACE -Wno-potentially-evaluated-expression)
endif()
target_include_directories(zk_options INTERFACE ${PROJECT_SOURCE_DIR})
# Calls inside one of our shared libraries bind to that library's own definitions: no PLT hop, and the
# compiler may inline across them.
target_compile_options(zk_options INTERFACE -fno-semantic-interposition)
if(ZK_RELEASE_FLAGS)
  target_compile_definitions(zk_options INTERFACE ZK_RELEASE=1)
endif()
target_compile_definitions(zk_options INTERFACE ZK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# zk_library(NAME DIR [LINK ...]): a static library of every source under DIR.
function(zk_library name dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} SHARED ${sources})
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    target_link_libraries(${name} PUBLIC zk_options ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zk_options ${ARG_LINK})
  endif()
endfunction()

# zk_test(NAME DIR LINK ...): one GoogleTest binary of every test source under DIR.
function(zk_test name dir)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} zk_testkit GTest::gtest GTest::gmock GTest::gtest_main)
  # Keep every library loaded: classes register themselves when their library loads.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
