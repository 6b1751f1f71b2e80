# The linker: lld when it is installed (scripts/install-deps installs it). It
# links the test programs several times faster than the default linker, and
# links are what a build from a warm compiler cache mostly does.
# -DFENRIK_LLD=OFF keeps the compiler's default.
option(FENRIK_LLD "Link with lld when it is installed" ON)
if(FENRIK_LLD)
  find_program(FENRIK_LLD_PROGRAM ld.lld)
  if(FENRIK_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Linker: ${FENRIK_LLD_PROGRAM}")
  endif()
endif()
