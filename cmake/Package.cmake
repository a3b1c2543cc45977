# The application package the program and the tests use: the resources folder
# and the pictures made from tools/pictures/pictures.tsv, put together in the
# build folder as resources/ (where the program finds it beside app/ by
# itself). CORVANE_PACKAGE_DIR names it; the target corvane_package makes it.
#
# The pictures are made once, when the table or their program changes, by a
# small program of their own that builds alongside everything else.
function(corvane_package)
  pkg_check_modules(PICTURE_LIBRARIES REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
  add_executable(draw-pictures ${PROJECT_SOURCE_DIR}/tools/pictures/draw-pictures.cpp)
  set_target_properties(draw-pictures PROPERTIES UNITY_BUILD OFF RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
  target_compile_options(draw-pictures PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(draw-pictures PRIVATE PkgConfig::PICTURE_LIBRARIES Threads::Threads)

  set(table ${PROJECT_SOURCE_DIR}/tools/pictures/pictures.tsv)
  set(pictures ${PROJECT_BINARY_DIR}/pictures)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/pictures.made
    COMMAND draw-pictures ${table} ${pictures}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/pictures.made
    DEPENDS draw-pictures ${table}
    COMMENT "Making the package's pictures"
    VERBATIM)

  # Made afresh from both parts whenever either changes, so a file removed
  # from resources/ leaves the package too.
  set(package ${PROJECT_BINARY_DIR}/resources)
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${package}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${pictures} ${package}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/package.made
    DEPENDS ${resources} ${PROJECT_BINARY_DIR}/pictures.made
    COMMENT "Putting the application package together"
    VERBATIM)
  add_custom_target(corvane_package ALL DEPENDS ${PROJECT_BINARY_DIR}/package.made)
  set(CORVANE_PACKAGE_DIR ${package} PARENT_SCOPE)
endfunction()
