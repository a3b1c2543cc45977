# Shared helpers for every target of the project.

set(CORVANE_WARNINGS -Wall -Wextra)
# The screen layers hear the platform through its virtual hooks; a hook of
# another signature or name is never called. There every override says so,
# and a member that hides a platform hook does not build.
set(CORVANE_SCREEN_WARNINGS -Werror=suggest-override -Werror=overloaded-virtual)
# Frames and sizes are written with their braces elided ({x, y, width,
# height}); clang would ask for the inner ones.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND CORVANE_WARNINGS -Wno-missing-braces)
endif()

# What keeps a clean build and the suite fast on a small machine; each part can
# be turned off. Called before any target exists.
macro(corvane_build_speed)
  # Each target compiles its sources in batches, so the heavy templates
  # (json, std::function, GoogleTest) are compiled once per batch rather than
  # once per file. Names in anonymous namespaces must therefore be unique
  # within a target: give file-local helpers specific names, and share the
  # common ones through a header.
  option(CORVANE_UNITY_BUILD "Compile each target's sources in batches" ON)
  set(CORVANE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch (0: the whole target)")
  if(CORVANE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${CORVANE_UNITY_BATCH_SIZE})
    # A source included into a batch counts as a header to GCC, which then
    # warns about every file-local type a file's own types use.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      list(APPEND CORVANE_WARNINGS -Wno-subobject-linkage)
    endif()
  endif()

  # A faster linker when the machine has one (lld from install-deps).
  set(CORVANE_LINKER "lld" CACHE STRING "Linker passed to -fuse-ld (empty: the compiler's default)")
  if(CORVANE_LINKER)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=${CORVANE_LINKER}" CORVANE_LINKER_WORKS)
    if(CORVANE_LINKER_WORKS)
      add_link_options("-fuse-ld=${CORVANE_LINKER}")
      # lld spreads the start-up code (each file's static initialisers) and the
      # cold code through the whole program text, so a launch touches pages all
      # over it: about 2 MiB more resident than with them gathered, as the
      # other linkers gather them.
      set(CMAKE_REQUIRED_LINK_OPTIONS "-fuse-ld=${CORVANE_LINKER}")
      check_linker_flag(CXX "LINKER:-z,keep-text-section-prefix" CORVANE_LINKER_GROUPS_TEXT)
      unset(CMAKE_REQUIRED_LINK_OPTIONS)
      if(CORVANE_LINKER_GROUPS_TEXT)
        add_link_options("LINKER:-z,keep-text-section-prefix")
      endif()
    endif()
  endif()

  # ccache when present: quick rebuilds on one machine. The precompiled header
  # needs its sloppiness settings to be cached at all.
  option(CORVANE_CCACHE "Use ccache when it is installed" ON)
  find_program(CORVANE_CCACHE_PROGRAM ccache)
  if(CORVANE_CCACHE AND CORVANE_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${CORVANE_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endmacro()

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

# Checked builds, each in a folder of its own (presets "sanitize" and
# "fuzz"; tools/sanitize and tools/fuzz run them). Called before any target
# exists, after corvane_build_speed().
macro(corvane_checked_builds)
  # Every object and program built with these sanitizers, e.g.
  # "address,undefined" (LeakSanitizer comes with AddressSanitizer). Any
  # finding ends the process with an error, so a test that meets one fails.
  set(CORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined (empty: none)")
  if(CORVANE_SANITIZE)
    set(corvane_sanitizers ${CORVANE_SANITIZE})
    # GCC's "undefined" leaves out a real number too large for the integer
    # it is converted to (a server's count times a factor, say).
    if(corvane_sanitizers MATCHES "(^|,)undefined(,|$)" AND NOT corvane_sanitizers MATCHES "float-cast-overflow")
      string(APPEND corvane_sanitizers ",float-cast-overflow")
    endif()
    add_compile_options(-fsanitize=${corvane_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${corvane_sanitizers})
    # GCC's flow analysis sees the sanitizers' checks and then reports
    # standard-library internals (std::function in <regex>) as maybe unset.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      list(APPEND CORVANE_WARNINGS -Wno-maybe-uninitialized)
    endif()
  endif()

  # libFuzzer targets (fuzz/), which need clang: every object is built with
  # the fuzzer's coverage instrumentation, the targets link its driver.
  option(CORVANE_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
  if(CORVANE_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "The fuzz targets need clang (cmake --preset fuzz)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()

  # Standard libraries that offer std::source_location only to compilers
  # with __builtin_source_location (libstdc++ 12 with clang 14) get the
  # fallback in cmake/compat.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-std=c++20")
  check_cxx_source_compiles("#include <source_location>
    int main() { return static_cast<int>(std::source_location::current().line()); }" CORVANE_HAS_SOURCE_LOCATION)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT CORVANE_HAS_SOURCE_LOCATION)
    include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/compat)
  endif()
endmacro()
