# Checks what the built programs carry (cmake -P):
#   cmake -DSERVICO=<desk-servico> -DDESK=<desk> -DOUTROS="<desk-db>;<desk-r210324>"
#         -P links.cmake
# - the stand-in of the service needs no GUI library: ldd lists Qt Core and
#   none of Qt Gui, Widgets, Multimedia or PrintSupport;
# - the endpoints only the desk calls (src/desk/apilojadesk) are in desk and
#   in none of the other programs.
cmake_minimum_required(VERSION 3.16)

set(_falhas "")

execute_process(COMMAND ldd ${SERVICO} OUTPUT_VARIABLE _ldd RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT _ldd MATCHES "libQt5Core")
  message(FATAL_ERROR "ldd ${SERVICO} failed (${_rc}):\n${_ldd}")
endif()
foreach(_lib Gui Widgets Multimedia PrintSupport)
  if(_ldd MATCHES "libQt5${_lib}")
    list(APPEND _falhas "${SERVICO} needs libQt5${_lib}")
  endif()
endforeach()

set(_soDesk updateTakeOff lerStatusLoja2Api checkOpenOrder)
function(definidos programa out)
  execute_process(COMMAND nm -C --defined-only ${programa} OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "nm ${programa} failed (${_rc})")
  endif()
  set(_achados "")
  foreach(_f ${_soDesk})
    if(_nm MATCHES " ${_f}\\(")
      list(APPEND _achados ${_f})
    endif()
  endforeach()
  set(${out} "${_achados}" PARENT_SCOPE)
endfunction()

definidos(${DESK} _noDesk)
if(NOT _noDesk STREQUAL _soDesk)
  list(APPEND _falhas "${DESK} defines only [${_noDesk}] of [${_soDesk}]")
endif()
foreach(_p ${OUTROS})
  definidos(${_p} _achados)
  if(_achados)
    list(APPEND _falhas "${_p} carries the desk's own ${_achados}")
  endif()
endforeach()

if(_falhas)
  list(JOIN _falhas "\n  " _texto)
  message(FATAL_ERROR "\n  ${_texto}")
endif()
