# Helpers shared by the subsystem folders.

# qx_add_library(NAME [DIRS dir...] [DEPS lib...])
# One static library from every .cpp under the listed folders (default: the current folder, recursively),
# leaving out tests/ folders. Public headers live in include/ beside the CMakeLists.txt.
function(qx_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# qx_add_gtest(NAME SOURCES file... [DEPS lib...] [LABELS label...])
# A GoogleTest executable whose cases CTest discovers one by one. LABELS concurrency marks tests that
# CI runs again under ThreadSanitizer. QX_TEST_DATA_DIR names the folder's tests/ directory for fixtures.
function(qx_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE QX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # One label per executable: discovered tests cannot carry a list.
  set(label unit)
  if(A_LABELS)
    list(GET A_LABELS 0 label)
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
endfunction()

# qx_add_test_folder(PREFIX [DEPS lib...])
# The conventional tests/ folder of a subsystem:
#   tests/*_test.cpp     -> PREFIX_tests      (label unit)
#   tests/*_mt_test.cpp  -> PREFIX_mt_tests   (label concurrency: run again under ThreadSanitizer)
#   tests/support/*.cpp  -> linked into both (fixtures, doubles, writers of test data)
function(qx_add_test_folder prefix)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB mt_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_mt_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  set(unit_tests ${all_tests})
  if(mt_tests)
    list(REMOVE_ITEM unit_tests ${mt_tests})
  endif()
  if(unit_tests)
    qx_add_gtest(${prefix}_tests SOURCES ${unit_tests} ${support} DEPS ${A_DEPS})
    target_include_directories(${prefix}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(mt_tests)
    qx_add_gtest(${prefix}_mt_tests SOURCES ${mt_tests} ${support} DEPS ${A_DEPS} LABELS concurrency)
    target_include_directories(${prefix}_mt_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endfunction()

# qx_rule_module_uses(MODULE lib...)
# The rule modules a rule module's procedures call. Every program links the rule modules whole, each once, so
# they carry no link between them (a second whole copy would define every procedure twice); the uses are
# declared here instead, and the library graph check counts them as links.
function(qx_rule_module_uses module)
  set_property(TARGET ${module} APPEND PROPERTY QX_RULE_MODULE_USES ${ARGN})
endfunction()
