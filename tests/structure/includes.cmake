# Checks how the sources name each other's headers (cmake -P):
#   cmake -DROOT=<source tree> -P includes.cmake
#     fails listing every include of src/ and tools/ that breaks a rule below;
#   cmake -DEXAMPLE=<scratch folder> -P includes.cmake
#     writes a small tree with one breach of each kind and fails unless the
#     check finds exactly those, so a check that went blind cannot pass.
#
# Rules: a project header is named from src/ ("balcao/janelacomum.h") or, in
# tools/, from tools/ ("http/requisicaohttp.h"), and names a file that exists;
# only generated headers (ui_*.h, *.moc) are named bare. A folder of src/
# includes its own headers and those of the folders below it:
#   common < widgets < menu < balcao < desk, dbedition, requests210324
# so no shared folder includes a program's header and no program another's.
# The stand-in (tools/servico) uses http and common only: no widgets.
cmake_minimum_required(VERSION 3.16)

set(_nivel_common 0)
set(_nivel_widgets 1)
set(_nivel_menu 2)
set(_nivel_balcao 3)
set(_nivel_desk 4)
set(_nivel_dbedition 4)
set(_nivel_requests210324 4)
set(_usa_http http)
set(_usa_servico servico http common)

# Appends to <out> one line per breach found under <root>.
function(verificar_includes root out)
  set(_achados "")
  file(GLOB_RECURSE _fontes RELATIVE ${root}
       ${root}/src/*.h ${root}/src/*.cpp ${root}/tools/*.h ${root}/tools/*.cpp)
  list(SORT _fontes)
  foreach(_f ${_fontes})
    string(REGEX MATCH "^(src|tools)/([^/]+)/" _m "${_f}")
    set(_arvore ${CMAKE_MATCH_1})
    set(_pasta ${CMAKE_MATCH_2})
    file(STRINGS ${root}/${_f} _linhas REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_l ${_linhas})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" _inc "${_l}")
      if(_inc MATCHES "^ui_[^/]*\\.h$" OR _inc MATCHES "^[^/]*\\.moc$")
        continue()
      endif()
      if(NOT _inc MATCHES "^([^/]+)/")
        list(APPEND _achados "${_f}: \"${_inc}\" is not named from ${_arvore}/")
        continue()
      endif()
      set(_alvo ${CMAKE_MATCH_1})
      if(NOT EXISTS ${root}/${_arvore}/${_inc}
         AND NOT (_arvore STREQUAL "tools" AND EXISTS ${root}/src/${_inc}))
        list(APPEND _achados "${_f}: \"${_inc}\" names no file")
        continue()
      endif()
      if(_alvo STREQUAL _pasta)
        continue()
      endif()
      if(_arvore STREQUAL "src")
        if(NOT DEFINED _nivel_${_pasta} OR NOT DEFINED _nivel_${_alvo})
          list(APPEND _achados "${_f}: \"${_inc}\" is in a folder with no place in the order")
        elseif(NOT _nivel_${_alvo} LESS _nivel_${_pasta})
          list(APPEND _achados "${_f}: \"${_inc}\" reaches from ${_pasta} to ${_alvo}")
        endif()
      elseif(NOT _alvo IN_LIST _usa_${_pasta})
        list(APPEND _achados "${_f}: \"${_inc}\" reaches from ${_pasta} to ${_alvo}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${_achados}" PARENT_SCOPE)
endfunction()

if(DEFINED ROOT)
  verificar_includes(${ROOT} _achados)
  if(_achados)
    list(JOIN _achados "\n  " _texto)
    message(FATAL_ERROR "Includes that break the tree's rules:\n  ${_texto}")
  endif()
  if(NOT EXISTS ${ROOT}/src/common/apirest.h OR NOT EXISTS ${ROOT}/tools/servico)
    message(FATAL_ERROR "${ROOT} is not the desk's source tree")
  endif()
elseif(DEFINED EXAMPLE)
  file(REMOVE_RECURSE ${EXAMPLE})
  function(escrever caminho)
    list(JOIN ARGN "\n" _corpo)
    file(WRITE ${EXAMPLE}/${caminho} "${_corpo}\n")
  endfunction()
  escrever(src/common/base.h "#include \"widgets/caixa.h\"" "#include <QString>")
  escrever(src/common/amqp/canal.cpp "#include \"common/base.h\"")
  escrever(src/widgets/caixa.h "#include \"common/base.h\"")
  escrever(src/menu/teclado.h "#include \"widgets/caixa.h\"")
  escrever(src/balcao/janela.cpp "#include \"balcao/janela.h\"" "#include \"ui_janela.h\""
           "#include \"menu/teclado.h\"" "#include \"desk/pedido.h\"" "#include \"janela.moc\"")
  escrever(src/balcao/janela.h "#include \"common/amqp/canal.h\"")
  escrever(src/desk/pedido.h "#include \"balcao/janela.h\"" "#include \"dbedition/pedido.h\"")
  escrever(src/dbedition/pedido.h "#include \"pedidobanco.h\"" "#include \"common/base.h\"")
  escrever(src/dbedition/pedidobanco.h "")
  escrever(tools/servico/servico.cpp "#include \"common/base.h\"" "#include \"http/leitor.h\""
           "#include \"widgets/caixa.h\"")
  escrever(tools/http/leitor.h "#include \"common/base.h\"")
  verificar_includes(${EXAMPLE} _achados)
  set(_esperados
    "src/balcao/janela.cpp: \"desk/pedido.h\" reaches from balcao to desk"
    "src/balcao/janela.h: \"common/amqp/canal.h\" names no file"
    "src/common/base.h: \"widgets/caixa.h\" reaches from common to widgets"
    "src/dbedition/pedido.h: \"pedidobanco.h\" is not named from src/"
    "src/desk/pedido.h: \"dbedition/pedido.h\" reaches from desk to dbedition"
    "tools/http/leitor.h: \"common/base.h\" reaches from http to common"
    "tools/servico/servico.cpp: \"widgets/caixa.h\" reaches from servico to widgets")
  if(NOT _achados STREQUAL _esperados)
    list(JOIN _achados "\n  " _a)
    list(JOIN _esperados "\n  " _e)
    message(FATAL_ERROR "The check found:\n  ${_a}\nwhere the example holds:\n  ${_e}")
  endif()
else()
  message(FATAL_ERROR "Give -DROOT=<source tree> or -DEXAMPLE=<scratch folder>")
endif()
