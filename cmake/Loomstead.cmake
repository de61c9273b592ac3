# Helpers shared by the folders' CMakeLists.

# ---- Precompiled headers ----------------------------------------------------
# The standard and Qt headers nearly every source includes are compiled once
# per kind of target and reused by every target of that kind: plain C++ (the
# server, the wire codec), QtCore, Qt widgets, and the tests (widgets and
# GoogleTest). The sets stay small on purpose: with g++ a precompiled header
# costs its size in loading at every compile (70 to 170 MB for these), which a
# larger set does not win back. A precompiled header only fits a compile with
# the flags it was made with, so each kind's host target links what its users
# link (same defines) and, like them, compiles position-independent (Qt adds
# -fPIC to every user, test programs included); -Winvalid-pch reports a
# misfit. The headers are forced into every source of the target, so a source
# that lacks an #include of its own still compiles: -DLOOMSTEAD_PCH=OFF builds
# without them and shows it.
# Off by default: measured on a clean build at -O2 -g, loading a precompiled
# header cost each source about as much system time as it saved in parsing,
# so the whole build took more CPU with them (about a third more); on a
# machine with few cores that is more wall time too.
option(LOOMSTEAD_PCH "Precompile the standard and Qt headers" OFF)

set(LOOMSTEAD_PCH_std <algorithm> <functional> <map> <memory> <mutex> <optional> <string> <vector>)
set(LOOMSTEAD_PCH_qtcore <functional> <memory> <string> <vector>
  <QList> <QObject> <QString> <QStringList> <QVariant>)
set(LOOMSTEAD_PCH_widgets ${LOOMSTEAD_PCH_qtcore} <QApplication> <QWidget>)
set(LOOMSTEAD_PCH_tests ${LOOMSTEAD_PCH_widgets} <gtest/gtest.h>)
set(LOOMSTEAD_PCH_testprograms ${LOOMSTEAD_PCH_tests})

set(LOOMSTEAD_PCH_LINKS_std "")
set(LOOMSTEAD_PCH_LINKS_qtcore Qt6::Core)
set(LOOMSTEAD_PCH_LINKS_widgets Qt6::Widgets)
set(LOOMSTEAD_PCH_LINKS_tests Qt6::Widgets GTest::gtest)
set(LOOMSTEAD_PCH_LINKS_testprograms ${LOOMSTEAD_PCH_LINKS_tests})

# Compile options of the test programs' own sources alone (not of the
# libraries they test): they are nearly half of what a first build compiles,
# and "-O0" compiles them in half the time. (A precompiled header fits only a
# compile with the same -O, hence the kind "testprograms" beside "tests",
# which the test helpers and benchmarks use.)
set(LOOMSTEAD_TEST_PROGRAM_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources")
set(LOOMSTEAD_PCH_OPTIONS_testprograms ${LOOMSTEAD_TEST_PROGRAM_OPTIONS})

# Sets out to the kind of precompiled headers that fits a library by the Qt
# modules it names itself (a library that only links Qt through another one,
# like the server, does not get Qt's headers and keywords forced on it).
function(loomstead_library_pch_kind deps out)
  set(kind std)
  if(deps MATCHES "Qt6::(Widgets|Gui|PrintSupport)")
    set(kind widgets)
  elseif("Qt6::Core" IN_LIST deps)
    set(kind qtcore)
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# Test programs and their helpers that link Qt widgets, through any library,
# share the tests' precompiled headers; the few without compile as plain
# executables (-fPIE), which no library-made header fits, and go without.
# loomstead_test_precompiled_headers(target [kind]): kind "tests" by default.
function(loomstead_test_precompiled_headers target)
  set(kind tests)
  if(ARGC GREATER 1)
    set(kind ${ARGV1})
  endif()
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    if(item MATCHES "^Qt6::(Widgets|Gui|PrintSupport)$")
      loomstead_precompiled_headers(${target} ${kind})
      return()
    endif()
    if(item IN_LIST seen OR NOT TARGET ${item} OR item MATCHES "^Qt6::")
      continue()
    endif()
    list(APPEND seen ${item})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${item} ${property})
      if(links)
        list(APPEND pending ${links})
      endif()
    endforeach()
  endwhile()
endfunction()

# loomstead_precompiled_headers(target kind): the target reuses the kind's
# precompiled headers, compiled once in a host target made on first use.
function(loomstead_precompiled_headers target kind)
  if(NOT LOOMSTEAD_PCH)
    return()
  endif()
  set(host loomstead_pch_${kind})
  if(NOT TARGET ${host})
    set(stub ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Host of the ${kind} precompiled headers.\n")
    add_library(${host} OBJECT EXCLUDE_FROM_ALL ${stub})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${host} PRIVATE ${LOOMSTEAD_PCH_LINKS_${kind}})
    target_compile_options(${host} PRIVATE ${LOOMSTEAD_PCH_OPTIONS_${kind}})
    target_precompile_headers(${host} PRIVATE ${LOOMSTEAD_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# ---- Targets ----------------------------------------------------------------

# The project's libraries are shared, so that the program, every test program
# and every benchmark load one copy of them instead of each linking the whole
# program, debug information and all, into a file of its own (built static,
# the test and benchmark programs took 15 GB and most of the link time).
# Named loomstead_<name> so that none takes the name of a system library
# (libdb, libwin). -DLOOMSTEAD_SHARED_LIBS=OFF builds them static.
option(LOOMSTEAD_SHARED_LIBS "Build the project's libraries as shared libraries" ON)

# loomstead_library(name folder-sources... DEPS libs...)
# One library per source folder; headers are included by folder path
# relative to the repository root (e.g. "platform/rtl/Exception.h").
function(loomstead_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(LOOMSTEAD_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
    # No <name>_EXPORTS define: nothing uses it, and without it a source
    # compiles alike for a shared and a static library (one cache entry).
    set_target_properties(${name} PROPERTIES OUTPUT_NAME loomstead_${name} DEFINE_SYMBOL "")
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  loomstead_library_pch_kind("${ARG_DEPS}" kind)
  loomstead_precompiled_headers(${name} ${kind})
endfunction()

# loomstead_tool(name SOURCES ... DEPS ...): the library of one tool (src/tools/<tool>),
# which the program and the benchmarks link with every other tool's.
function(loomstead_tool name)
  loomstead_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY LOOMSTEAD_TOOL_LIBRARIES ${name})
endfunction()

# loomstead_test(name SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(loomstead_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${LOOMSTEAD_TEST_PROGRAM_OPTIONS})
  loomstead_test_precompiled_headers(${name} testprograms)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
