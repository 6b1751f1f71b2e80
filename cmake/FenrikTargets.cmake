# Helpers shared by the folders under src/.
#
# The core (logmodel, reports), the batch front end and the tools treat text
# as CP932 bytes, like the logs they read: their narrow string literals are
# compiled to CP932 (g++'s -fexec-charset; for clang the sources are rewritten
# first), so "文字" in those sources is the same bytes a log holds. The Qt targets keep UTF-8 literals. Headers shared
# by both sides therefore hold no non-ASCII narrow string literal.
function(fenrik_cp932_literals target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
    return()
  endif()
  # Other compilers (clang) get the target's sources rewritten with their
  # literals as CP932 escapes (tools/cp932_literals.py), and the core's
  # headers likewise in a folder searched before src/.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  fenrik_cp932_headers()
  get_target_property(sources ${target} SOURCES)
  set(rewritten "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT path MATCHES "\\.cpp$")
      list(APPEND rewritten ${source})
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    set(output ${CMAKE_BINARY_DIR}/cp932-sources/${relative})
    add_custom_command(OUTPUT ${output}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/cp932_literals.py ${path} ${output} ${relative}
      DEPENDS ${path} ${PROJECT_SOURCE_DIR}/tools/cp932_literals.py
      COMMENT "CP932 literals of ${relative}" VERBATIM)
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${output} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
    list(APPEND rewritten ${output})
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${rewritten})
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_BINARY_DIR}/cp932-include)
  add_dependencies(${target} cp932_headers)
endfunction()

# The core's headers, rewritten once for the whole build
# into cp932-include/ (see fenrik_cp932_literals).
function(fenrik_cp932_headers)
  if(TARGET cp932_headers)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB headers CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/logmodel/*.h ${PROJECT_SOURCE_DIR}/src/reports/*.h
       ${PROJECT_SOURCE_DIR}/src/archive/*.h ${PROJECT_SOURCE_DIR}/src/cli/*.h
       ${PROJECT_SOURCE_DIR}/src/aircraft/*.h ${PROJECT_SOURCE_DIR}/src/testing/*.h)
  set(outputs "")
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${header})
    set(output ${CMAKE_BINARY_DIR}/cp932-include/${relative})
    add_custom_command(OUTPUT ${output}
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/cp932_literals.py ${header} ${output} src/${relative}
      DEPENDS ${header} ${PROJECT_SOURCE_DIR}/tools/cp932_literals.py
      COMMENT "CP932 literals of src/${relative}" VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(cp932_headers DEPENDS ${outputs})
endfunction()

# One library per folder from its *.cpp files (tests and tools excluded).
function(fenrik_folder_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_(test|perftest|fuzz)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# What every test finds in its environment: the project's and the build's
# folders (testing/test_paths.h) and fenrik-cli. They are not compiled in, so
# that the objects of a fresh clone elsewhere are those of the compiler cache.
set(FENRIK_TEST_ENVIRONMENT
    "FENRIK_SOURCE_DIR=${PROJECT_SOURCE_DIR};FENRIK_BINARY_DIR=${PROJECT_BINARY_DIR};FENRIK_CLI=${PROJECT_BINARY_DIR}/bin/fenrik-cli")

# One test program per folder from its *_test.cpp files, registered with CTest.
function(fenrik_folder_tests target)
  if(NOT FENRIK_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  # (The discovered tests' properties cannot carry a list: the folders come
  # from the build's CMakeCache.txt instead, see testing/test_paths.h.)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "FENRIK_CLI=${PROJECT_BINARY_DIR}/bin/fenrik-cli")
endfunction()

# A Qt library from the folder's *.cpp (tests and main.cpp excluded).
function(fenrik_qt_folder_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "_(test|perftest|fuzz)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::Network)
endfunction()

# QtTest as the test programs use it. Qt6::Test itself would compile the
# test's source and build folders into every test (QT_TESTCASE_SOURCEDIR and
# _BUILDDIR, for QFINDTESTDATA, which no test uses), and with them into the
# compiler cache's key: the library and its headers without those.
function(fenrik_qt_test_library)
  if(TARGET fenrik_qt_test)
    return()
  endif()
  add_library(fenrik_qt_test INTERFACE)
  target_link_libraries(fenrik_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
  target_include_directories(fenrik_qt_test SYSTEM INTERFACE
                             $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(fenrik_qt_test INTERFACE QT_TESTLIB_LIB)
endfunction()

# One QtTest program per *_test.cpp of the folder (each with QTEST_MAIN), each
# its own CTest test, run on the offscreen platform.
function(fenrik_qt_folder_tests)
  if(NOT FENRIK_TESTS)
    return()
  endif()
  fenrik_qt_test_library()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    add_executable(${test_name} ${test_source})
    set_target_properties(${test_name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${test_name} PRIVATE ${ARGN} fenrik_qt_test)
    add_test(NAME ${test_name} COMMAND ${test_name})
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FENRIK_BIN=${CMAKE_BINARY_DIR}/bin/fenrik;${FENRIK_TEST_ENVIRONMENT}"
      TIMEOUT 120)
  endforeach()
endfunction()

# One Google Benchmark program per folder from its *_perftest.cpp files: the
# inner loops measured by `make bench`. Configured only with FENRIK_PERFTESTS
# on and built only when asked for by name, never as part of the tests.
function(fenrik_folder_perftests target)
  if(NOT FENRIK_PERFTESTS)
    return()
  endif()
  file(GLOB perftests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_perftest.cpp)
  if(NOT perftests)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${target} EXCLUDE_FROM_ALL ${perftests})
  target_link_libraries(${target} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/perftests)
endfunction()
