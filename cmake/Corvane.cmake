# Shared helpers for every target of the project.

set(CORVANE_WARNINGS -Wall -Wextra)

# One object library owns the precompiled header; every other target reuses it,
# so the heavy set (standard library, json) is compiled once per build.
function(corvane_pch_target)
  add_library(corvane_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_compile_options(corvane_pch PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(corvane_pch PUBLIC nlohmann_json::nlohmann_json)
  target_precompile_headers(corvane_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set_target_properties(corvane_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()

function(corvane_common_settings target)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(${target} REUSE_FROM corvane_pch)
endfunction()

# corvane_library(name SOURCES ... DEPENDS ... PRIVATE_DEPENDS ...)
# One static library per folder; DEPENDS are the layers below it.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  corvane_common_settings(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

function(corvane_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  corvane_common_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()
