# Helpers shared by every folder of the tree.

# Files shipped with the program (report definitions, styles, icon) live in
# data/ of the source tree; the program looks there after its own folder.
set(PROYECTO_DATOS_DIR "${CMAKE_SOURCE_DIR}/data")
set(PROYECTO_DB_DIR "${CMAKE_SOURCE_DIR}/db")

set(PROYECTO_WARNINGS -Wall -Wextra)

# proyecto_biblioteca(NAME SOURCES... [DEPENDS libs...])
function(proyecto_biblioteca nombre)
  cmake_parse_arguments(PB "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${nombre} STATIC ${PB_SOURCES})
  target_compile_options(${nombre} PRIVATE ${PROYECTO_WARNINGS})
  target_include_directories(${nombre} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${nombre} PUBLIC ${PB_DEPENDS})
endfunction()

# proyecto_prueba(NAME SOURCES... [DEPENDS libs...])
# A GoogleTest executable run headless; every test case becomes a CTest test.
function(proyecto_prueba nombre)
  cmake_parse_arguments(PP "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${nombre} ${PP_SOURCES})
  target_compile_options(${nombre} PRIVATE ${PROYECTO_WARNINGS})
  target_include_directories(${nombre} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${nombre} PRIVATE ${PP_DEPENDS} pruebas_comun GTest::gtest GTest::gmock)
  gtest_discover_tests(${nombre}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PROYECTO_FUENTES=${CMAKE_SOURCE_DIR}")
endfunction()

include(GoogleTest)
