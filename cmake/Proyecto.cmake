# Helpers shared by every folder of the tree.

# Files shipped with the program (report definitions, styles, icon) live in
# data/ of the source tree; the program looks there after its own folder.
set(PROYECTO_DATOS_DIR "${CMAKE_SOURCE_DIR}/data")
set(PROYECTO_DB_DIR "${CMAKE_SOURCE_DIR}/db")

# The warnings of every target of ours (the program, its libraries, the
# tests and their helpers, the fuzz targets, the benchmarks). A name that
# hides another counts: with GCC a local hiding a local or a parameter
# (-Wshadow=local), as its whole -Wshadow also counts a parameter named like
# a member of its class, which the suite's names do (FrmEnviar's
# VerificaeMail(Cuenta, tc, IdComprobante) beside the members Cuenta and
# tc); Clang's -Wshadow leaves members out by itself. With PROYECTO_WERROR a
# warning fails the build, so the build stays free of them: the project's
# scripts turn it on (scripts/compilar.sh); a build of anyone else's, under
# another compiler or build type, only shows them.
option(PROYECTO_WERROR "Treat the project's warnings as errors" OFF)
set(PROYECTO_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND PROYECTO_WARNINGS -Wshadow=local)
else()
  list(APPEND PROYECTO_WARNINGS -Wshadow)
endif()
# Under the sanitizers GCC's array-bounds analysis loses the size checks
# made before a read and reports reads they make safe (Qt's
# qFromLittleEndian after Lector::necesita in reportes/ArchivoReporte.cpp);
# the normal build keeps it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  list(APPEND PROYECTO_WARNINGS -Wno-array-bounds)
endif()
if(PROYECTO_WERROR)
  list(APPEND PROYECTO_WARNINGS -Werror)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Precompilados.cmake)

# proyecto_biblioteca(NAME [SOLO_QT_CORE] SOURCES... [DEPENDS libs...])
# SOLO_QT_CORE: a library that links Qt Core alone, which cannot reuse the
# shared precompiled header (it holds the widgets' headers).
function(proyecto_biblioteca nombre)
  cmake_parse_arguments(PB "SOLO_QT_CORE" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${nombre} STATIC ${PB_SOURCES})
  target_compile_options(${nombre} PRIVATE ${PROYECTO_WARNINGS})
  target_include_directories(${nombre} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${nombre} PUBLIC ${PB_DEPENDS})
  if(NOT PB_SOLO_QT_CORE)
    proyecto_precompilados(${nombre})
  endif()
endfunction()

# Tools and files the tests need besides the build (cmake/HerramientasPruebas.cmake):
# a warning now, and the test "herramientas_pruebas" that the tests using
# them depend on.
include(${CMAKE_CURRENT_LIST_DIR}/HerramientasPruebas.cmake)
set(PROYECTO_TRADUCCIONES_QT /usr/share/qt6/translations)
if(TARGET Qt6::qtpaths)
  get_target_property(_qtpaths Qt6::qtpaths LOCATION)
  execute_process(COMMAND ${_qtpaths} --query QT_INSTALL_TRANSLATIONS
                  OUTPUT_VARIABLE _traducciones OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_traducciones)
    set(PROYECTO_TRADUCCIONES_QT ${_traducciones})
  endif()
endif()
proyecto_herramientas_faltantes(_faltan "${PROYECTO_TRADUCCIONES_QT}")
if(_faltan)
  list(JOIN _faltan "\n  " _texto)
  message(WARNING "Faltan para las pruebas (scripts/dependencias.sh las instala):\n  ${_texto}")
endif()

# proyecto_prueba(NAME SOURCES... [DEPENDS libs...] [HERRAMIENTAS])
# A GoogleTest executable run headless; every test case becomes a CTest test.
# HERRAMIENTAS: its tests read files back with the tools above, or draw with
# the DejaVu fonts and Qt's translations, and run only once those are found.
function(proyecto_prueba nombre)
  cmake_parse_arguments(PP "HERRAMIENTAS" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${nombre} ${PP_SOURCES})
  target_compile_options(${nombre} PRIVATE ${PROYECTO_WARNINGS})
  target_include_directories(${nombre} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${nombre} PRIVATE ${PP_DEPENDS} pruebas_comun GTest::gtest GTest::gmock)
  proyecto_precompilados(${nombre} PRUEBAS)
  set(propiedades ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PROYECTO_FUENTES=${CMAKE_SOURCE_DIR}")
  if(PP_HERRAMIENTAS)
    list(APPEND propiedades FIXTURES_REQUIRED herramientas_pruebas)
  endif()
  gtest_discover_tests(${nombre} DISCOVERY_TIMEOUT 60 PROPERTIES ${propiedades})
endfunction()

# A program a test suite starts as another process: built with the
# project's warnings whenever `PARA` (the suite) is, which, given `MACRO`,
# finds it by that macro (the program's path).
function(proyecto_programa_prueba nombre)
  cmake_parse_arguments(PP "" "PARA;MACRO" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${nombre} ${PP_SOURCES})
  target_compile_options(${nombre} PRIVATE ${PROYECTO_WARNINGS})
  target_include_directories(${nombre} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${nombre} PRIVATE ${PP_DEPENDS})
  add_dependencies(${PP_PARA} ${nombre})
  if(PP_MACRO)
    target_compile_definitions(${PP_PARA} PRIVATE ${PP_MACRO}="$<TARGET_FILE:${nombre}>")
  endif()
endfunction()

include(GoogleTest)
