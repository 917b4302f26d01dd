# Spoken-reply libraries: each text source (id, blanks, text a line; "#" starts a comment line) becomes a
# shared object "pimtts<locale>.dll" that exports LoadString over its strings, placed beside the programs.
set(APP_REPLY_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/reply_table.cmake)

# app_string_library(TARGET NAME SOURCE): the shared object NAME built from the text source.
function(app_string_library target name source)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(OUTPUT ${cpp}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${cpp} -P ${APP_REPLY_GENERATOR}
                     DEPENDS ${source} ${APP_REPLY_GENERATOR} VERBATIM)
  add_library(${target} SHARED ${cpp})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name}
                        CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

function(app_reply_library locale source)
  app_string_library(app_replies_${locale} pimtts${locale} ${source})
endfunction()

# The language resource library "kelvane" + locale: window strings, dialog templates, menus, bitmap counts.
function(app_window_library locale source)
  app_string_library(app_windows_${locale} kelvane${locale} ${source})
endfunction()
