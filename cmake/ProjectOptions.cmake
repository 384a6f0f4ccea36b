# Flags every target of ours gets. Third-party code (googletest) is left alone.
add_library(pinewick_options INTERFACE)
target_compile_options(pinewick_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  # The same float bytes from gcc, clang and MinGW: no fused multiply-adds,
  # no value-changing optimisation.
  -ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # gcc 12 reports false overlaps inside std::string's own copies at -O2 and
  # above (a known compiler fault), which would fail the build on library code.
  target_compile_options(pinewick_options INTERFACE -Wno-restrict)
endif()
target_include_directories(pinewick_options INTERFACE "${PROJECT_SOURCE_DIR}/src")

if(PINEWICK_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

if(WIN32)
  # One self-contained .exe: no MinGW runtime DLLs beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # zlib as well: FindZLIB would otherwise pick the import library libz.dll.a,
  # and real Windows has no zlib1.dll (Wine does, which hides it). A build
  # directory that cached the import library looks again.
  set(ZLIB_USE_STATIC_LIBS ON)
  if(ZLIB_LIBRARY_RELEASE MATCHES "\\.dll\\.a$")
    unset(ZLIB_LIBRARY_RELEASE CACHE)
  endif()
  # Paths handed to the program under Wine go through the Z: drive.
  set(PINEWICK_HOST_PATH_PREFIX "Z:")
else()
  set(PINEWICK_HOST_PATH_PREFIX "")
endif()
