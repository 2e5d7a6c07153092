# Build conventions shared by every folder.

find_program(QRV_CCACHE ccache)
if(QRV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/ccache-launcher.sh)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/ccache-launcher.sh)
endif()

find_program(QRV_LLD NAMES ld.lld lld)
if(QRV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# With tests, each deliverable's archives are also linked whole into one shared
# library of its own (qrv_code_library) that every test of that deliverable
# links, instead of every archive being linked into every test binary. That
# library must export the archives' internal classes, so in this mode they are
# compiled with default visibility; the deliverables then keep their internals
# private through a version script (cmake/deliverable.map) rather than through
# the compiler.
if(QRV_BUILD_TESTS)
  set(QRV_SHARED_CODE ON)
else()
  set(QRV_SHARED_CODE OFF)
endif()
if(QRV_SHARED_CODE)
  # One copy of every inline function's statics across the code library and
  # the tests.
  set(CMAKE_VISIBILITY_INLINES_HIDDEN OFF)
else()
  # Library code never relies on exported inline code; keep symbol tables small.
  set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
endif()

if(QRV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Linking to a shared library must not leave undefined symbols behind.
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>)

include_directories(
  ${PROJECT_SOURCE_DIR}/Platform
  ${PROJECT_SOURCE_DIR}/COM/SourceCode
  ${PROJECT_SOURCE_DIR}/Kernel/SourceCode
  ${PROJECT_SOURCE_DIR}/COM/Projects
  ${PROJECT_SOURCE_DIR}/Kernel/Projects
  ${PROJECT_BINARY_DIR}/generated)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

find_package(Threads REQUIRED)
if(QRV_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
endif()

# A platform stand-in: a shared library, so that its process-wide state exists once.
#   qrv_platform_library(<target> SOURCES ... [LIBS ...])
function(qrv_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
endfunction()

# Code of a deliverable: an archive of position-independent code with hidden
# symbols, linked whole into its shared library and directly into its tests.
#   qrv_archive(<target> SOURCES ... [LIBS ...])
function(qrv_archive name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(QRV_SHARED_CODE)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
    target_compile_definitions(${name} PRIVATE QRV_MODULE_VISIBILITY=)
  else()
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  endif()
endfunction()

# The code of one deliverable as its tests, fuzz targets and benchmarks link it:
# with QRV_SHARED_CODE, one shared library holding every archive whole (built
# once, loaded by every test binary); otherwise an interface target naming the
# archives, which each user links statically.
#   qrv_code_library(<target> ARCHIVES ... [LIBS ...])
function(qrv_code_library name)
  cmake_parse_arguments(A "" "" "ARCHIVES;LIBS" ${ARGN})
  if(QRV_SHARED_CODE)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_stub.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The library's code comes whole from its archives.\n")
    endif()
    add_library(${name} SHARED ${stub})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
    foreach(arc ${A_ARCHIVES})
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${arc}>")
    endforeach()
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_ARCHIVES} ${A_LIBS})
  endif()
endfunction()

# A deliverable: a shared library with hidden visibility exporting only what
# is marked QRV_EXPORT (entry points, ids, key names).
#   qrv_deliverable(<target> ARCHIVES ... [SOURCES ...] [LIBS ...])
#   [EXPORT_CXX pattern ...]: C++ names the library exports besides those of
#   cmake/deliverable.map (demangled glob patterns without spaces, for example
#   "QRVComError::*"; "*for QRVComError::*" reaches their vtables and typeinfo).
function(qrv_deliverable name)
  cmake_parse_arguments(A "" "" "ARCHIVES;SOURCES;LIBS;EXPORT_CXX" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden PREFIX "lib")
  foreach(arc ${A_ARCHIVES})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${arc}>")
  endforeach()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  # Only the entry points and the exported data leave the library, whatever
  # visibility its archives were compiled with.
  set(map ${PROJECT_SOURCE_DIR}/cmake/deliverable.map)
  if(A_EXPORT_CXX)
    file(READ ${map} text)
    set(cxx "    extern \"C++\" {\n")
    foreach(pattern ${A_EXPORT_CXX})
      string(APPEND cxx "      ${pattern};\n")
    endforeach()
    string(APPEND cxx "    };\n  local:")
    string(REPLACE "  local:" "${cxx}" text "${text}")
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
    file(CONFIGURE OUTPUT ${map} CONTENT "${text}" @ONLY)
  endif()
  target_link_options(${name} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# The tests of one folder: one executable, registered with CTest as one entry
# that runs every test of it in one process (or as SHARDS entries, each running
# its share through GoogleTest's sharding, for a binary that runs long). Test
# code compiles without optimisation and with line tables only (-g1): it runs
# once, and code generation and debug information are most of its build
# cost; sanitizer reports still name files and lines. The sanitizers stay on.
#   qrv_tests(<target> SOURCES ... [LIBS ...] [SHARDS n])
function(qrv_tests name)
  if(NOT QRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE -O0 -g1)
  if(QRV_SHARED_CODE)
    # The module object the code library lends (see Platform/COM/AtlModule.h).
    target_compile_definitions(${name} PRIVATE QRV_MODULE_VISIBILITY=)
  endif()
  # Only failures are printed in full, so that a failing entry's output names
  # the failing tests without the noise of the passing ones.
  set(env "QRV_LIB_DIR=${PROJECT_BINARY_DIR}/lib" "GTEST_BRIEF=1")
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  else()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}.${i} COMMAND ${name})
      set_tests_properties(${name}.${i} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# Adds every child folder that has a CMakeLists.txt: one library or family each.
function(qrv_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Fuzzing (the fuzz preset, clang): every library and executable is built with
# the libFuzzer coverage instrumentation and the sanitizers, so that a target
# finds faults in the code it calls, not only in its own file.
option(QRV_FUZZ "Build the libFuzzer targets under fuzz/ (clang only)" OFF)
if(QRV_FUZZ)
  # Sized deallocation is on by default in g++ but not in clang 14; the code
  # calls the sized operator delete.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fsized-deallocation)
  # The sanitizer runtime as a shared library, so that shared libraries can
  # refer to it and still link without undefined symbols.
  add_link_options(-fsanitize=address,undefined -shared-libsan)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
                  OUTPUT_VARIABLE QRV_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_link_options(-Wl,-rpath,${QRV_SANITIZER_RUNTIME_DIR})
endif()

# A libFuzzer target (nothing unless QRV_FUZZ): an executable whose sources
# define LLVMFuzzerTestOneInput.
#   qrv_fuzzer(<target> SOURCES ... [LIBS ...])
function(qrv_fuzzer name)
  if(NOT QRV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
