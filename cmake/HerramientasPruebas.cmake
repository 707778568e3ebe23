# What the tests need beyond the build: the tools that read back the files
# the report engine writes (pdftotext, unrtf, the system's Python with xlrd),
# the fonts the reports are drawn with, and Qt's Spanish translations.
#
# Included by the top CMakeLists.txt it warns at configure time; run with
# `cmake -DTRADUCCIONES_QT=<folder> -P` it is the test every test that uses
# these tools depends on, and fails naming the packages to install.

function(proyecto_herramientas_faltantes salida traducciones)
  set(faltan "")
  find_program(PROYECTO_PDFTOTEXT pdftotext)
  if(NOT PROYECTO_PDFTOTEXT)
    list(APPEND faltan "pdftotext (paquete poppler-utils)")
  endif()
  find_program(PROYECTO_UNRTF unrtf)
  if(NOT PROYECTO_UNRTF)
    list(APPEND faltan "unrtf (paquete unrtf)")
  endif()
  # The tests run Debian's Python, not the python3 found first on PATH.
  if(EXISTS /usr/bin/python3)
    execute_process(COMMAND /usr/bin/python3 -c "import xlrd"
                    RESULT_VARIABLE sin_xlrd OUTPUT_QUIET ERROR_QUIET)
    if(NOT sin_xlrd EQUAL 0)
      list(APPEND faltan "el modulo xlrd de /usr/bin/python3 (paquete python3-xlrd)")
    endif()
  else()
    list(APPEND faltan "/usr/bin/python3 con xlrd (paquetes python3 y python3-xlrd)")
  endif()
  foreach(fuente DejaVuSans.ttf DejaVuSerif.ttf DejaVuSansMono.ttf)
    if(NOT EXISTS /usr/share/fonts/truetype/dejavu/${fuente})
      list(APPEND faltan "la fuente ${fuente} (paquete fonts-dejavu-core)")
    endif()
  endforeach()
  if(NOT EXISTS "${traducciones}/qtbase_es.qm")
    list(APPEND faltan "las traducciones de Qt al castellano ${traducciones}/qtbase_es.qm (paquete qt6-translations-l10n)")
  endif()
  set(${salida} "${faltan}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  proyecto_herramientas_faltantes(faltan "${TRADUCCIONES_QT}")
  if(faltan)
    list(JOIN faltan "\n  " texto)
    message(FATAL_ERROR "Faltan para las pruebas (instalelas con scripts/dependencias.sh):\n  ${texto}")
  endif()
  message(STATUS "Herramientas de las pruebas: completas")
endif()
