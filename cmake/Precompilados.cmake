# Precompiled headers: Qt's and the standard library's headers that most
# sources include are compiled once, into one header for the libraries and
# the program and one for the tests (which add GoogleTest), and every target
# reuses them. Off by default: measured on a busy 8-core machine, the
# sources built on them (a 215 MB header with debug information) took
# longer, not shorter. PROYECTO_PCH=ON builds with them.

option(PROYECTO_PCH "Precompiled Qt, standard library and GoogleTest headers" OFF)

set(PROYECTO_PCH_CABECERAS
  <algorithm> <functional> <memory> <optional> <vector> <map>
  <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QByteArray>
  <QDateTime> <QFile> <QFileInfo> <QDir> <QRegularExpression> <QLocale>
  <QCoreApplication> <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit>
  <QPushButton> <QComboBox> <QTreeWidget> <QHeaderView> <QKeyEvent>
  <QPainter> <QFont> <QFontMetrics>)

if(PROYECTO_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/pch_vacio.cpp "// Holds the precompiled headers.\n")
  add_library(proyecto_pch STATIC ${CMAKE_BINARY_DIR}/pch_vacio.cpp)
  target_compile_options(proyecto_pch PRIVATE ${PROYECTO_WARNINGS})
  target_link_libraries(proyecto_pch PRIVATE Qt6::Widgets)
  target_precompile_headers(proyecto_pch PRIVATE ${PROYECTO_PCH_CABECERAS})
  set_target_properties(proyecto_pch PROPERTIES AUTOMOC OFF)

  add_library(proyecto_pch_pruebas STATIC ${CMAKE_BINARY_DIR}/pch_vacio.cpp)
  target_compile_options(proyecto_pch_pruebas PRIVATE ${PROYECTO_WARNINGS})
  target_link_libraries(proyecto_pch_pruebas PRIVATE Qt6::Widgets GTest::gtest)
  target_precompile_headers(proyecto_pch_pruebas PRIVATE ${PROYECTO_PCH_CABECERAS} <gtest/gtest.h>)
  set_target_properties(proyecto_pch_pruebas PROPERTIES AUTOMOC OFF)
endif()

# proyecto_precompilados(TARGET [PRUEBAS]): the target uses the shared
# precompiled header (the tests' one with PRUEBAS).
function(proyecto_precompilados objetivo)
  if(NOT PROYECTO_PCH)
    return()
  endif()
  cmake_parse_arguments(PC "PRUEBAS" "" "" ${ARGN})
  if(PC_PRUEBAS)
    target_precompile_headers(${objetivo} REUSE_FROM proyecto_pch_pruebas)
  else()
    target_precompile_headers(${objetivo} REUSE_FROM proyecto_pch)
  endif()
endfunction()
