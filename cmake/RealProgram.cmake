# The real program under a real X server: a small library that drives it (Xvfb, XTest, XGetImage,
# the window tree, a window manager and an input method of its own), reused by the whole-program
# benchmark, and the test that plays the demo game with it. The test is one ctest with the label
# "realprogram"; it plays twice, on a bare Xvfb and under openbox, each started by the test.
if(NOT X11_XTest_FOUND)
  message(FATAL_ERROR "the XTest library (libxtst-dev) is needed for the real-program test")
endif()
add_library(ixa_xdrive STATIC ${CMAKE_SOURCE_DIR}/tests/xdrive/XDrive.cpp)
target_include_directories(ixa_xdrive PUBLIC ${CMAKE_SOURCE_DIR}/tests/xdrive)
target_link_libraries(ixa_xdrive PUBLIC ixa_tools X11::X11 X11::Xtst)

file(GLOB IXA_REALPROGRAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/realprogram/*.cpp)
add_executable(test_realprogram ${IXA_REALPROGRAM_SOURCES})
target_link_libraries(test_realprogram PRIVATE ixa_xdrive GTest::gtest_main)
add_dependencies(test_realprogram ixa ixa-demo ixa-save)
# The play of the demo is one ctest; the suites that start program runs of their own (bad
# environments, damaged files, the clipboard) are a ctest each, so they run beside it.
set(IXA_REALPROGRAM_OWN_SUITES RealProgramStart RealProgramFiles RealProgramPaste)
list(JOIN IXA_REALPROGRAM_OWN_SUITES ".*:" others)
add_test(NAME RealProgram COMMAND test_realprogram --gtest_filter=-${others}.*)
set(IXA_REALPROGRAM_TESTS RealProgram)
foreach(suite ${IXA_REALPROGRAM_OWN_SUITES})
  add_test(NAME ${suite} COMMAND test_realprogram --gtest_filter=${suite}.*)
  list(APPEND IXA_REALPROGRAM_TESTS ${suite})
endforeach()
set_tests_properties(${IXA_REALPROGRAM_TESTS} PROPERTIES
  LABELS realprogram
  TIMEOUT 600
  ENVIRONMENT "IXA_PROGRAM=$<TARGET_FILE:ixa>;IXA_GAME_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
