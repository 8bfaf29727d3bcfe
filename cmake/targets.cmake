# The kinds of target in this project. Each takes every .cpp file in its folder and below.

set(VEMRA_PRECOMPILED_HEADERS
    <algorithm> <array> <atomic> <chrono> <condition_variable> <deque> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <ranges> <set> <span> <stop_token> <string> <string_view> <thread> <unordered_map> <unordered_set>
    <variant> <vector> <fmt/format.h> <nlohmann/json.hpp>)

# A target that holds only a precompiled header, for others to reuse.
function(vemra_precompile name)
  file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE fmt::fmt nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE ${VEMRA_PRECOMPILED_HEADERS} ${ARGN})
endfunction()

vemra_precompile(product_headers)
set(VEMRA_LIBRARY_HEADERS product_headers)

# The .cpp files in and below the current folder, less those of subfolders that are targets of their own.
function(vemra_sources result)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  file(GLOB nested CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
  foreach(list IN LISTS nested)
    cmake_path(GET list PARENT_PATH folder)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Links `target` to the libraries that pkg-config knows under the names that follow.
function(vemra_link_packages target visibility)
  foreach(package IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER ${package} name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
    target_link_libraries(${target} ${visibility} PkgConfig::${name})
  endforeach()
endfunction()

# vemra_library(<name> [USES <our libraries>...] [PACKAGES <pkg-config names>...])
function(vemra_library name)
  cmake_parse_arguments(arg "" "" "USES;PACKAGES" ${ARGN})
  vemra_sources(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core/src ${PROJECT_SOURCE_DIR}/app/src)
  target_link_libraries(${name} PUBLIC fmt::fmt nlohmann_json::nlohmann_json ${arg_USES})
  vemra_link_packages(${name} PRIVATE ${arg_PACKAGES})
  target_precompile_headers(${name} REUSE_FROM ${VEMRA_LIBRARY_HEADERS})
  if(VEMRA_LIBRARY_HEADERS STREQUAL product_headers)
    set_target_properties(${name} PROPERTIES VEMRA_OPTIMISED ON)
  endif()
endfunction()

# The optimised libraries that the targets link, directly or through others.
function(vemra_optimised_libraries result)
  set(queue ${ARGN})
  set(seen "")
  set(found "")
  while(queue)
    list(POP_FRONT queue target)
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(optimised ${target} VEMRA_OPTIMISED)
    if(optimised)
      list(APPEND found ${target})
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# vemra_tests(<name> [USES <libraries>...] [PACKAGES <pkg-config names>...] [NEEDS <programs that the tests start>...])
# Makes the program <name>_tests. CTest runs each of its tests in a process of its own, as <name>/<Suite>.<Test>.
function(vemra_tests name)
  cmake_parse_arguments(arg "" "" "USES;PACKAGES;NEEDS" ${ARGN})
  vemra_sources(sources)
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE test_support ${arg_USES})
  vemra_link_packages(${name}_tests PRIVATE ${arg_PACKAGES})
  target_precompile_headers(${name}_tests REUSE_FROM test_headers)
  if(arg_NEEDS)
    add_dependencies(${name}_tests ${arg_NEEDS})
  endif()
  gtest_discover_tests(${name}_tests TEST_PREFIX ${name}/ DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# vemra_script_tests(<name>)
# Runs every .test.ts file in and below the current folder with Node's test runner.
function(vemra_script_tests name)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.test.ts)
  foreach(test IN LISTS tests)
    string(REGEX REPLACE "\\.test\\.ts$" "" stem ${test})
    set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${stem}.test.mjs)
    vemra_bundle(${CMAKE_CURRENT_SOURCE_DIR}/${test} ${bundle})
    list(APPEND bundles ${bundle})
    add_test(NAME ${name}/${stem} COMMAND ${NODE} --test ${bundle})
  endforeach()
  add_custom_target(${name}_tests ALL DEPENDS ${bundles})
endfunction()

# vemra_bench(<name> [USES <libraries>...] [PACKAGES <pkg-config names>...] [NEEDS <programs>...])
# Makes the program <name>_bench, which scripts/bench runs.
function(vemra_bench name)
  cmake_parse_arguments(arg "" "" "USES;PACKAGES;NEEDS" ${ARGN})
  vemra_sources(sources)
  add_executable(${name}_bench ${sources})
  # The fixtures are built without optimisation, and the linker keeps the first copy of an inline function that it
  # meets, such as those of std::string and of the JSON library. The product's libraries come first, so that a benchmark
  # measures the code that ships.
  vemra_optimised_libraries(optimised bench_support ${arg_USES})
  target_link_libraries(${name}_bench PRIVATE ${optimised} bench_support ${arg_USES})
  vemra_link_packages(${name}_bench PRIVATE ${arg_PACKAGES})
  target_precompile_headers(${name}_bench REUSE_FROM product_headers)
  if(arg_NEEDS)
    add_dependencies(${name}_bench ${arg_NEEDS})
  endif()
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt.
function(vemra_add_folders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
  list(REMOVE_ITEM lists CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# vemra_fuzzer(<name> [USES <libraries>...])
# Makes the program <name>_fuzzer from <name>.cpp, which scripts/fuzz runs on the seeds in seeds/<name>.
function(vemra_fuzzer name)
  cmake_parse_arguments(arg "" "" "USES" ${ARGN})
  add_executable(${name}_fuzzer ${name}.cpp)
  target_link_libraries(${name}_fuzzer PRIVATE ${arg_USES})
  target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  target_precompile_headers(${name}_fuzzer REUSE_FROM product_headers)
  set_target_properties(${name}_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()
