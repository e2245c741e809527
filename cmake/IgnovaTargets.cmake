# Helpers shared by every folder's CMakeLists.txt.

set(IGNOVA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# ignova_library(<name> SOURCES ... [LIBS ...])
# A static library of one source folder; its headers are included as "<folder>/<file>.h" from src/.
function(ignova_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${IGNOVA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# ignova_gtest(<name> SOURCES ... [LIBS ...] [GUI])
# A GoogleTest program. Its main creates a QCoreApplication (QApplication with GUI, on the offscreen
# platform), so timers, event loops and widgets work inside the tests.
function(ignova_gtest name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${IGNOVA_WARNINGS})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ignova_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ignova_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;IGNOVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# ignova_qtest(<name> SOURCES ... [LIBS ...])
# A QtTest program for windows, run on the offscreen platform.
function(ignova_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${IGNOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;IGNOVA_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# ignova_benchmark(<name> SOURCES ... [LIBS ...])
function(ignova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${IGNOVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
endfunction()
