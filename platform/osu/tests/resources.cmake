# Test resource libraries of the Osu tests: shared objects under the file names the tests load, placed beside
# the test programs (where bare library names are looked for first).
#   osutestres.dll    exports "LoadString" over the test string table
#   osutestnoexp.dll  exports something else
set(_osu_res ${CMAKE_CURRENT_LIST_DIR}/resources)
add_library(osu_test_resources SHARED ${_osu_res}/resource_library.cpp ${_osu_res}/test_string_table.cpp)
add_library(osu_test_noexport SHARED ${_osu_res}/no_export_library.cpp)
foreach(lib osu_test_resources osu_test_noexport)
  set_target_properties(${lib} PROPERTIES PREFIX "" SUFFIX ".dll" CXX_VISIBILITY_PRESET hidden
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endforeach()
set_target_properties(osu_test_resources PROPERTIES OUTPUT_NAME osutestres)
set_target_properties(osu_test_noexport PROPERTIES OUTPUT_NAME osutestnoexp)

# The test programs need the libraries built; they may be defined after this file is read.
function(_osu_test_resource_dependencies)
  foreach(t osu_tests osu_mt_tests)
    if(TARGET ${t})
      add_dependencies(${t} osu_test_resources osu_test_noexport)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _osu_test_resource_dependencies)
