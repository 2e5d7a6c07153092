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
# Library code never relies on exported inline code; keep symbol tables small.
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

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
  include(GoogleTest)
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
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden)
endfunction()

# A deliverable: a shared library with hidden visibility exporting only what
# is marked QRV_EXPORT (entry points, ids, key names).
#   qrv_deliverable(<target> ARCHIVES ... [SOURCES ...] [LIBS ...])
function(qrv_deliverable name)
  cmake_parse_arguments(A "" "" "ARCHIVES;SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden PREFIX "lib")
  foreach(arc ${A_ARCHIVES})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${arc}>")
  endforeach()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()

# The tests of one folder: one executable, each test case registered with CTest.
#   qrv_tests(<target> SOURCES ... [LIBS ...])
function(qrv_tests name)
  if(NOT QRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QRV_LIB_DIR=${PROJECT_BINARY_DIR}/lib")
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
