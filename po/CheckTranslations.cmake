# Fails when the merged catalogue holds an id without an English text
# (untranslated or fuzzy). Run by ctest: cmake -DMSGATTRIB=... -DPO=... -P
foreach(kind untranslated only-fuzzy)
  execute_process(COMMAND ${MSGATTRIB} --${kind} --no-obsolete --no-wrap ${PO}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "msgattrib failed on ${PO}")
  endif()
  # An id with line breaks is written as msgid "" and one line a piece;
  # msgid "" alone is the header.
  string(REGEX MATCHALL "\nmsgid \"[^\n]*\"(\n\"[^\n]*\")*" ids "\n${out}")
  foreach(id IN LISTS ids)
    string(STRIP "${id}" id)
    if(NOT id STREQUAL "msgid \"\"")
      list(APPEND missing "${id}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "po/en.po lacks the English text of:\n  ${text}")
endif()
message(STATUS "Every message id has its English text")
