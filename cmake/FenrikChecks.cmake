# Builds that check the code rather than ship it.
#
# FENRIK_SANITIZE: everything (libraries, programs, tests) with AddressSanitizer
# and UndefinedBehaviorSanitizer; any finding ends the program. `make
# test-sanitize` uses it in its own build folder.
#
# FENRIK_TSAN: everything with ThreadSanitizer; any race ends the program.
# `make test-tsan` uses it (clang, without the window) in its own build folder.
#
# FENRIK_FUZZ: the libFuzzer targets (src/*/*_fuzz.cpp) with clang. The
# libraries get coverage instrumentation and the same sanitizers. `make fuzz`
# uses it in its own build folder.
option(FENRIK_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(FENRIK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(FENRIK_TSAN "Build everything with ThreadSanitizer (use clang: g++'s breaks in target_clones resolvers)" OFF)

# The checking builds keep line tables only: a finding's stack names every
# function, file and line, and the objects and links are half the size of
# full debug information.
if(FENRIK_SANITIZE OR FENRIK_TSAN OR FENRIK_FUZZ)
  add_compile_options(-g1)
endif()

if(FENRIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # Tests that time a whole program allow for the sanitizers' slower start.
  add_compile_definitions(FENRIK_SANITIZED=1)
endif()

if(FENRIK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(FENRIK_SANITIZED=1)
endif()

if(FENRIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FENRIK_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(FENRIK_SANITIZED=1)
endif()
