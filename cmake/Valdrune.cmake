# Shared build helpers: one library per folder (the game is one library), one test binary per
# test folder.

function(vdr_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(VDR_PCH AND NOT target STREQUAL "vdr_pch")
    target_precompile_headers(${target} REUSE_FROM vdr_pch)
  endif()
endfunction()

# One precompiled header of the standard library, shared by every target: most units spend a good
# part of their compile parsing it. Project headers stay out of it, so each file still includes
# what it uses (the sanitizer build, without it, would catch a file that does not).
if(VDR_PCH)
  file(WRITE "${CMAKE_BINARY_DIR}/vdr_pch.cpp" "")
  add_library(vdr_pch OBJECT "${CMAKE_BINARY_DIR}/vdr_pch.cpp")
  target_compile_options(vdr_pch PRIVATE -Wall -Wextra)
  target_compile_features(vdr_pch PUBLIC cxx_std_20)
  target_precompile_headers(vdr_pch PRIVATE
    <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <set> <sstream> <string> <string_view> <tuple> <type_traits> <unordered_map> <unordered_set>
    <utility> <variant> <vector>)
endif()

if(VDR_NET_FUZZ)
  # Everything the fuzz target links is instrumented, so coverage guides it into the decoder.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(VDR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizer build links its libraries shared: linked whole into each of forty test programs,
# the instrumented game made a 17 GB tree and links of a gigabyte each. No library may be dropped
# for being unreferenced, since components register themselves from their own files.
if(VDR_SHARED_LIBS)
  add_link_options(-Wl,--no-as-needed)
endif()

# Links are the memory-hungry step (a sanitizer link of the game takes well over a gigabyte), so
# they run in a pool of their own, sized to the memory this machine has.
cmake_host_system_information(RESULT _vdr_mem_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _vdr_links "${_vdr_mem_mb} / 6144")
if(_vdr_links LESS 1)
  set(_vdr_links 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vdr_link=${_vdr_links})
set(CMAKE_JOB_POOL_LINK vdr_link)

# vdr_link(<target> <PUBLIC|PRIVATE|INTERFACE> <deps...>)
# The project's own libraries are linked whole: components register themselves from their own
# source files, which nothing else references, so a plain static link would drop them.
# Shared, every library is loaded whole anyway.
function(vdr_link target scope)
  set(_deps "")
  foreach(_dep IN LISTS ARGN)
    if(_dep MATCHES "^vdr_" AND NOT VDR_SHARED_LIBS)
      list(APPEND _deps "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_dep}>")
    else()
      list(APPEND _deps "${_dep}")
    endif()
  endforeach()
  target_link_libraries(${target} ${scope} ${_deps})
endfunction()

# vdr_library(<target> [RECURSE] [DEPS <targets...>])
# Builds every .cpp in the calling folder (with RECURSE, in its whole tree) into <target>; headers
# are included from the repository root ("platform/engine/GameObject.h").
function(vdr_library target)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE _hdr CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  else()
    file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB _hdr CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  if(_src)
    if(VDR_SHARED_LIBS)
      add_library(${target} SHARED ${_src} ${_hdr})
    else()
      add_library(${target} STATIC ${_src} ${_hdr})
    endif()
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    vdr_link(${target} PUBLIC ${ARG_DEPS})
    vdr_compile_options(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    vdr_link(${target} INTERFACE ${ARG_DEPS})
    target_compile_features(${target} INTERFACE cxx_std_20)
  endif()
endfunction()

# vdr_executable(<target> SOURCES <files...> [DEPS <targets...>])
function(vdr_executable target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  vdr_link(${target} PRIVATE ${ARG_DEPS})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE VDR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  vdr_compile_options(${target})
endfunction()

# vdr_test(<target> [DEPS <targets...>] [TIMEOUT <seconds>])
# Every .cpp in the calling folder becomes one GoogleTest binary registered with CTest, its main
# giving each test a home of its own (tests/support/TestMain.cpp). TIMEOUT
# replaces CTest's default bound for tests that carry a longer bound of their own.
function(vdr_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS" ${ARGN})
  set(_timeout)
  if(ARG_TIMEOUT)
    set(_timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _src)
    return()  # a folder whose tests are still being written
  endif()
  vdr_executable(${target} SOURCES ${_src} DEPS ${ARG_DEPS} vdr_test_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "VDR_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content" ${_timeout})
endfunction()

# vdr_bench(<target> [DEPS <targets...>])
function(vdr_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _src)
    return()
  endif()
  vdr_executable(${target} SOURCES ${_src} DEPS ${ARG_DEPS} vdr_bench_main)
endfunction()
