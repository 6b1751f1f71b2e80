# The compiler cache: every build configuration compiles through ccache when
# it is installed (scripts/install-deps installs it), into one cache kept on
# the machine outside the clone, so that a fresh clone in another folder (as
# CI makes one) hits the entries of the builds made before it.
#
# The cache folder is FENRIK_CCACHE_DIR when set, else /var/cache/fenrik-ccache
# when that can be written (root), else $XDG_CACHE_HOME/fenrik-ccache. The
# settings travel with every compile as environment variables, so neither
# ~/.ccache nor /etc/ccache.conf matters:
#   base_dir    the clone: its absolute paths become relative ones, the same
#               in every clone;
#   hash_dir    off: the build folder's path is not part of the key (it only
#               reaches the debug information's compilation folder);
#   sloppiness  what the precompiled headers need (their definitions and the
#               time of the .gch/.pch file, which is rebuilt in each clone).
# -DFENRIK_CCACHE=OFF builds without it.
option(FENRIK_CCACHE "Compile through ccache when it is installed" ON)
if(NOT FENRIK_CCACHE)
  return()
endif()
find_program(FENRIK_CCACHE_PROGRAM ccache)
if(NOT FENRIK_CCACHE_PROGRAM)
  message(STATUS "ccache not found: compiling without a cache")
  return()
endif()

if(DEFINED ENV{FENRIK_CCACHE_DIR})
  set(cache_dir "$ENV{FENRIK_CCACHE_DIR}")
else()
  set(cache_dir /var/cache/fenrik-ccache)
  execute_process(COMMAND sh -c "mkdir -p '${cache_dir}' && test -w '${cache_dir}'"
                  RESULT_VARIABLE not_ours OUTPUT_QUIET ERROR_QUIET)
  if(NOT not_ours EQUAL 0)
    if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(cache_dir "$ENV{XDG_CACHE_HOME}/fenrik-ccache")
    else()
      set(cache_dir "$ENV{HOME}/.cache/fenrik-ccache")
    endif()
  endif()
endif()
set(FENRIK_CCACHE_DIR ${cache_dir} CACHE INTERNAL "")

set(FENRIK_COMPILER_LAUNCHER
    env
    CCACHE_DIR=${cache_dir}
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    CCACHE_MAXSIZE=20G
    ${FENRIK_CCACHE_PROGRAM})
set(CMAKE_CXX_COMPILER_LAUNCHER ${FENRIK_COMPILER_LAUNCHER})
set(CMAKE_C_COMPILER_LAUNCHER ${FENRIK_COMPILER_LAUNCHER})
message(STATUS "Compiler cache: ${cache_dir}")
