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
  # A checked build checks the drawer too, with the suite's list of what
  # libraries outside this tree keep until exit.
  set(checked "")
  if(CORVANE_SANITIZE)
    set(checked ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/sanitize.supp)
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/pictures.made
    COMMAND ${checked} $<TARGET_FILE:draw-pictures> ${table} ${pictures}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/pictures.made
    DEPENDS draw-pictures ${table}
    COMMENT "Making the package's pictures"
    VERBATIM)

  # The preview pages draw PDF with Debian's pdf.js, which the package carries
  # (its script and the part that parses, run by the page itself).
  find_path(CORVANE_PDFJS_DIR NAMES pdf.worker.js PATHS /usr/share/javascript/pdf/build
            /usr/share/nodejs/pdfjs-dist/build NO_DEFAULT_PATH REQUIRED)
  # Carried made small: a page receives and reads them at every open.
  find_program(CORVANE_NODE NAMES node nodejs REQUIRED)
  # Changed first where it reads and decodes pictures
  # (tools/change-pdf-viewer.cjs says why), which it does for one version of
  # the viewer: the build says which, and stops on any other.
  execute_process(COMMAND ${CORVANE_NODE} ${PROJECT_SOURCE_DIR}/tools/change-pdf-viewer.cjs --takes
                  OUTPUT_VARIABLE viewer_taken OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(STRINGS ${CORVANE_PDFJS_DIR}/pdf.worker.js viewer_line REGEX "^const pdfjsVersion = '[^']*'" LIMIT_COUNT 1)
  string(REGEX MATCH "'[^']*'" viewer_found "${viewer_line}")
  string(REPLACE "'" "" viewer_found "${viewer_found}")
  if(NOT viewer_found STREQUAL viewer_taken)
    message(FATAL_ERROR "The PDF viewer in ${CORVANE_PDFJS_DIR} is version '${viewer_found}'; the package's "
                        "changes to it take version ${viewer_taken} (tools/packages.txt pins the package)")
  endif()
  message(STATUS "PDF viewer: version ${viewer_found} from ${CORVANE_PDFJS_DIR}, as its changes take")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/change-pdf-viewer.cjs
                                                                 ${CORVANE_PDFJS_DIR}/pdf.worker.js)
  set(pdfjs ${PROJECT_BINARY_DIR}/pdfjs/pdf.js ${PROJECT_BINARY_DIR}/pdfjs/pdf.worker.js)
  set(changed ${PROJECT_BINARY_DIR}/pdfjs-changed)
  add_custom_command(OUTPUT ${pdfjs}
    COMMAND ${CORVANE_NODE} ${PROJECT_SOURCE_DIR}/tools/change-pdf-viewer.cjs ${changed}
            ${CORVANE_PDFJS_DIR}/pdf.js ${CORVANE_PDFJS_DIR}/pdf.worker.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CORVANE_NODE} ${PROJECT_SOURCE_DIR}/tools/minify-scripts.cjs ${PROJECT_BINARY_DIR}/pdfjs
            ${changed}/pdf.js ${changed}/pdf.worker.js
    DEPENDS ${CORVANE_PDFJS_DIR}/pdf.js ${CORVANE_PDFJS_DIR}/pdf.worker.js ${PROJECT_SOURCE_DIR}/tools/minify-scripts.cjs
            ${PROJECT_SOURCE_DIR}/tools/change-pdf-viewer.cjs
    COMMENT "Making the PDF viewer's scripts small"
    VERBATIM)

  # The faces' scan, made once for the package: a launch reads it where it
  # lies instead of scanning the faces into every new home.
  add_executable(make-face-cache ${PROJECT_SOURCE_DIR}/tools/face-cache/make-face-cache.cpp)
  set_target_properties(make-face-cache PROPERTIES UNITY_BUILD OFF RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)
  target_compile_options(make-face-cache PRIVATE ${CORVANE_WARNINGS})
  target_include_directories(make-face-cache PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(make-face-cache PRIVATE corvane_uikit)

  # Made afresh from all parts whenever one changes, so a file removed from
  # resources/ leaves the package too.
  set(package ${PROJECT_BINARY_DIR}/resources)
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${package}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${pictures} ${package}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package}/pdfjs
    COMMAND ${CMAKE_COMMAND} -E copy ${pdfjs} ${package}/pdfjs
    COMMAND ${checked} $<TARGET_FILE:make-face-cache> ${package}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/package.made
    DEPENDS ${resources} ${PROJECT_BINARY_DIR}/pictures.made ${pdfjs} make-face-cache
    COMMENT "Putting the application package together"
    VERBATIM)
  add_custom_target(corvane_package ALL DEPENDS ${PROJECT_BINARY_DIR}/package.made)
  set(CORVANE_PACKAGE_DIR ${package} PARENT_SCOPE)
endfunction()
