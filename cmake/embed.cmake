# Puts files into the program, so that it needs nothing beside it at run time.

find_program(NODE node REQUIRED)

# Bundles `entry` and all that it imports into `output`. See bundle.mjs for the forms that an output takes.
function(vemra_bundle entry output)
  set(bundler ${PROJECT_SOURCE_DIR}/cmake/bundle.mjs)
  add_custom_command(OUTPUT ${output} COMMAND ${NODE} ${bundler} ${entry} ${output}
                     DEPENDS ${entry} ${bundler} DEPFILE ${output}.d WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endfunction()

# vemra_embed(<target> <name> FROM <folder> [FILES <patterns>...] [BUNDLES <patterns>...])
#
# Gives `target` the header "embedded/<name>.h", which declares `embedded::<NAME>` (see util/embedded_files.h). Files
# are found in and below <folder> and named by their path within it. FILES are taken as they are. BUNDLES are .ts or
# .css entry points, taken together with what they import; "x.ts" is embedded as "x.js".
function(vemra_embed target name)
  cmake_parse_arguments(arg "" "FROM" "FILES;BUNDLES" ${ARGN})
  cmake_path(ABSOLUTE_PATH arg_FROM NORMALIZE OUTPUT_VARIABLE folder)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  string(TOUPPER ${name} constant)
  set(index 0)

  foreach(kind FILES BUNDLES)
    foreach(pattern IN LISTS arg_${kind})
      file(GLOB_RECURSE paths CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/${pattern})
      foreach(path IN LISTS paths)
        set(file ${folder}/${path})
        if(kind STREQUAL BUNDLES)
          string(REGEX REPLACE "\\.ts$" ".js" path ${path})
          vemra_bundle(${file} ${generated}/${name}/${path})
          set(file ${generated}/${name}/${path})
        endif()
        string(APPEND contents "EMBED(${name}_${index}, \"${file}\");\n")
        string(APPEND rows "    {\"${path}\", {${name}_${index}_begin, ${name}_${index}_end}},\n")
        list(APPEND files ${file})
        math(EXPR index "${index} + 1")
      endforeach()
    endforeach()
  endforeach()

  configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded.h.in ${generated}/embedded/${name}.h @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/embedded.cpp.in ${generated}/${name}.cpp @ONLY)
  # A compiler cache cannot see the files that the assembler reads, so this source is a target that goes without one.
  add_library(${name}_embedded OBJECT ${generated}/${name}.cpp)
  set_target_properties(${name}_embedded PROPERTIES CXX_COMPILER_LAUNCHER "")
  set_source_files_properties(${generated}/${name}.cpp PROPERTIES OBJECT_DEPENDS "${files}")
  target_include_directories(${name}_embedded PUBLIC ${generated} ${PROJECT_SOURCE_DIR}/core/src)
  target_link_libraries(${target} PRIVATE ${name}_embedded)
endfunction()
