# Embeds a text file of the source tree in the program as a C++ string_view,
# so that it can be edited as what it is (CSS, a script) and is rebuilt when
# it changes.
#
# Included, it defines quorlan_embed_text(TARGET NAME SOURCE HEADER): HEADER
# (below the build's generated/ folder) declares quorlan::NAME, the bytes of
# SOURCE. Run with cmake -P and NAME, SOURCE and OUTPUT defined, it writes
# that header.

set(quorlan_embed_delimiter "embedded_text")

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${SOURCE}" text)
  cmake_path(GET SOURCE FILENAME source_name)
  string(FIND "${text}" ")${quorlan_embed_delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${SOURCE} holds the raw string's delimiter )${quorlan_embed_delimiter}\"")
  endif()
  file(WRITE "${OUTPUT}"
    "// Generated from ${source_name} by embed_text.cmake; edit that file.\n"
    "#pragma once\n\n#include <string_view>\n\nnamespace quorlan {\n\n"
    "inline constexpr std::string_view ${NAME} = R\"${quorlan_embed_delimiter}("
    "${text})${quorlan_embed_delimiter}\";\n\n}  // namespace quorlan\n")
  return()
endif()

set(quorlan_embed_script ${CMAKE_CURRENT_LIST_FILE})

function(quorlan_embed_text target name source header)
  set(output ${PROJECT_BINARY_DIR}/generated/${header})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DSOURCE=${CMAKE_CURRENT_SOURCE_DIR}/${source}
      -DOUTPUT=${output} -P ${quorlan_embed_script}
    DEPENDS ${source} ${quorlan_embed_script}
    COMMENT "Embedding ${source}")
  target_sources(${target} PRIVATE ${output})
endfunction()
