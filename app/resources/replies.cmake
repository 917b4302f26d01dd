# Spoken-reply libraries: each text source (id, blanks, text a line; "#" starts a comment line) becomes a
# shared object "pimtts<locale>.dll" that exports LoadString over its strings, placed beside the programs.
set(APP_REPLY_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/reply_table.cmake)

# app_string_library(TARGET NAME SOURCE [NARROW]): the shared object NAME built from the text source; NARROW
# stores the strings as 8-bit text.
function(app_string_library target name source)
  set(narrow 0)
  if(ARGN STREQUAL "NARROW")
    set(narrow 1)
  endif()
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(OUTPUT ${cpp}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${cpp} -DNARROW=${narrow}
                             -P ${APP_REPLY_GENERATOR}
                     DEPENDS ${source} ${APP_REPLY_GENERATOR} VERBATIM)
  add_library(${target} SHARED ${cpp})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name}
                        CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# Replies are stored in the string type the speech services speak the locale in: 8-bit text for the locales
# of single-byte engine strings, UTF-16 for ja_jp, zh_cn, zh_tw and ko_kr.
function(app_reply_library locale source)
  if(locale MATCHES "^(ja_jp|zh_cn|zh_tw|ko_kr)$")
    app_string_library(app_replies_${locale} pimtts${locale} ${source})
  else()
    app_string_library(app_replies_${locale} pimtts${locale} ${source} NARROW)
  endif()
endfunction()

# The language resource library "kelvane" + locale: window strings, dialog templates, menus, bitmap counts.
function(app_window_library locale source)
  app_string_library(app_windows_${locale} kelvane${locale} ${source})
endfunction()
