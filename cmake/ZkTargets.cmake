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
# glm's configuration is global: every file (and the precompiled header) sees glm the same way.
target_compile_definitions(zk_options INTERFACE GLM_FORCE_XYZW_ONLY)

# Precompiled headers: the standard library, glm, JSON and fmt, built once per target.
option(ZK_PCH "Precompiled headers" ON)
set(ZK_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <limits> <map>
    <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility>
    <variant> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp> <fmt/format.h>)
if(ZK_PCH)
  target_precompile_headers(zk_options INTERFACE ${ZK_PCH_HEADERS})
endif()

# A compiler cache hits with precompiled headers only when it may ignore the header's defines and time stamps
# (the header is rebuilt in every fresh build tree), GCC marks where the header is used in its preprocessed
# output and clang writes no time stamp into the header.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  if(ZK_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(zk_options INTERFACE -fpch-preprocess)
  elseif(ZK_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(zk_options INTERFACE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endif()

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
  if(ZK_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  # Keep every library loaded: classes register themselves when their library loads.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zk_pch_skip_single_sources(DIR): a target of one source gains nothing from a precompiled header (it would only
# build the header first), so targets under DIR with one source compile without it.
function(zk_pch_skip_single_sources dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources count)
      if(count LESS 2)
        set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    zk_pch_skip_single_sources(${subdir})
  endforeach()
endfunction()
