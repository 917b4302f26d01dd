# Spoken-reply libraries: each text source (id, blanks, text a line; "#" starts a comment line) becomes a
# shared object "pimtts<locale>.dll" that exports LoadString over its strings, placed beside the programs.
set(APP_REPLY_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/reply_table.cmake)

function(app_reply_library locale source)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/pimtts_${locale}.cpp)
  add_custom_command(OUTPUT ${cpp}
                     COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${cpp} -P ${APP_REPLY_GENERATOR}
                     DEPENDS ${source} ${APP_REPLY_GENERATOR} VERBATIM)
  set(target app_replies_${locale})
  add_library(${target} SHARED ${cpp})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME pimtts${locale}
                        CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
