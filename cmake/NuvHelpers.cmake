# nuv_library(<name> SOURCES ... [DEPS ...]): one static library per source folder.
function(nuv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# nuv_test(<name> SOURCES ... [DEPS ...]): one GoogleTest program, registered as one test.
# Windows test programs run through the emulator (Wine) with the project's test prefix.
function(nuv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NUV_WINDOWS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} gtest gtest_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(NUV_WINDOWS)
    # A crash on a worker thread can end the program under Wine with exit code 0 after the
    # debugger's report: the report itself marks the failure.
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "Unhandled exception;terminate called")
  endif()
endfunction()

# Win32 libraries every Windows program links.
set(NUV_WIN32_LIBS gdi32 user32 comctl32 comdlg32 gdiplus msimg32 uxtheme ole32 oleaut32
    windowscodecs shlwapi shell32 uuid version winspool imm32 advapi32)
