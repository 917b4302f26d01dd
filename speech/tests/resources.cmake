# The spoken-reply library of the dialog tests: a shared object named as the tests load it, placed beside
# the test programs (where bare library names are looked for first).
#   speechtestreplies.dll  exports "LoadString" over the reply table of reply_library.cpp
add_library(speech_test_replies SHARED ${CMAKE_CURRENT_LIST_DIR}/resources/reply_library.cpp)
set_target_properties(speech_test_replies PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME speechtestreplies
                      CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

function(_speech_test_reply_dependencies)
  foreach(t speech_tests speech_mt_tests)
    if(TARGET ${t})
      add_dependencies(${t} speech_test_replies)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _speech_test_reply_dependencies)
