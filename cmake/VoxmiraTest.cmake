# voxmira_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>]
#                  [XCB] [TIMEOUT <seconds>] [LABELS <labels...>])
# Every test gets a private data root, program folder, home, temp and runtime
# folder under the build tree, so nothing touches the real home folder and
# tests running side by side never share a socket name or a settings file.
# The test empties and lays them out when it starts, so every run begins
# from nothing.
# XCB tests need a real X display (the test script runs CTest under Xvfb);
# all others run on the offscreen platform.
# LABELS adds CTest labels beside "xcb" or "offscreen": "snapshot" for a test
# that only draws pictures, "e2e" for a run of the whole program; the
# sanitizer run (tools/sanitize.sh) leaves both out.
# VOXMIRA_SKIP_LABELS: tests with one of these labels are neither built nor
# registered (tools/sanitize.sh leaves out what it does not run).
set(VOXMIRA_SKIP_LABELS "" CACHE STRING "Labels of tests that are neither built nor run")
function(voxmira_add_test name)
  cmake_parse_arguments(T "XCB;OWN_DISPLAY" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  foreach(label IN LISTS T_LABELS)
    if(label IN_LIST VOXMIRA_SKIP_LABELS)
      return()
    endif()
  endforeach()
  # LIBS names the lowest library of the program the test needs
  # (voxmira_platform, voxmira_core, voxmira_presenters or voxmira_widgets);
  # without one the test links the core. Above the platform layer the
  # sandbox's service-settings part comes with it, above the core the
  # recording fakes of the view interfaces.
  if(NOT "voxmira_platform" IN_LIST T_LIBS AND NOT "voxmira_core" IN_LIST T_LIBS
     AND NOT "voxmira_presenters" IN_LIST T_LIBS AND NOT "voxmira_widgets" IN_LIST T_LIBS)
    list(APPEND T_LIBS voxmira_core)
  endif()
  set(support voxmira_testsupport)
  if("voxmira_core" IN_LIST T_LIBS)
    set(support voxmira_testsupport_core)
  endif()
  if("voxmira_presenters" IN_LIST T_LIBS OR "voxmira_widgets" IN_LIST T_LIBS)
    set(support voxmira_testsupport_presenters)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${support} ${T_LIBS} Qt5::Test)
  if("voxmira_widgets" IN_LIST T_LIBS)
    voxmira_pch(${name} FROM voxmira_testpch_widgets)
  else()
    voxmira_pch(${name} FROM voxmira_testpch_core)
  endif()
  if(T_OWN_DISPLAY)
    # On a private Xvfb: for tests that change what the whole display sees.
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/EndToEnd/with-display.sh $<TARGET_FILE:${name}>)
    set(T_XCB TRUE)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Laid out afresh by the test main (Sandbox::prepare) each time the test starts.
  set(sandbox "${CMAKE_BINARY_DIR}/ts/${name}")
  if(T_XCB)
    set(platform "QT_QPA_PLATFORM=xcb")
    set(labels "xcb")
  else()
    set(platform "QT_QPA_PLATFORM=offscreen")
    set(labels "offscreen")
  endif()
  list(APPEND labels ${T_LABELS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(VOXMIRA_SANITIZE)
    # instrumented code runs several times slower
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  # CTest starts the costliest tests first; before it has timed a run (a clean
  # clone) a long time-out is the best guess of a long test, and starting
  # those late would leave one core alone with them at the end.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    COST ${T_TIMEOUT}
    LABELS "${labels}"
    ENVIRONMENT "${platform};VOXMIRA_TEST_SANDBOX=${sandbox};VOXMIRA_ROOT=${sandbox}/root;VOXMIRA_PROGRAM_DIR=${sandbox}/program;HOME=${sandbox}/home;TMPDIR=${sandbox}/tmp;XDG_RUNTIME_DIR=${sandbox}/runtime;XDG_CONFIG_HOME=${sandbox}/config;XDG_DATA_HOME=${sandbox}/data;http_proxy=;https_proxy=;HTTP_PROXY=;HTTPS_PROXY=;no_proxy=*;${T_ENV}")
endfunction()
