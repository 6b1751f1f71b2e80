# Helpers shared by the folders under src/.
#
# The core (logmodel, reports), the batch front end and the tools treat text
# as CP932 bytes, like the logs they read: their narrow string literals are
# compiled to CP932 (g++'s -fexec-charset), so "文字" in those sources is the
# same bytes a log holds. The Qt targets keep UTF-8 literals. Headers shared
# by both sides therefore hold no non-ASCII narrow string literal.
function(fenrik_cp932_literals target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  else()
    message(WARNING "${target}: ${CMAKE_CXX_COMPILER_ID} cannot compile literals to CP932; "
                    "report texts will be UTF-8 (fine for fuzzing, not for use)")
  endif()
endfunction()

# One library per folder from its *.cpp files (tests and tools excluded).
function(fenrik_folder_library target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_(test|perftest|fuzz)\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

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
  target_compile_definitions(${target} PRIVATE
    FENRIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FENRIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "FENRIK_CLI=${CMAKE_BINARY_DIR}/bin/fenrik-cli")
endfunction()
