# Shared build rules: every target is compiled with Windows-1252 narrow literals and strict
# warnings; layers are globbed so that adding a file needs no edit here.

function(palombra_compile_options target)
  target_compile_options(${target} PRIVATE -fexec-charset=CP1252 -Wall -Wextra -Werror)
  if(PALOMBRA_SANITIZE)
    # GCC 12 reports false "maybe uninitialized" warnings inside std::variant under ASan.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# palombra_layer(<target> DIR <dir> [DEPS <targets...>])
# Builds <dir>/*.cpp (tests, fuzzers and programs excluded) into a static library, and
# <dir>/*_test.cpp into <target>_tests registered with CTest.
function(palombra_layer target)
  cmake_parse_arguments(L "" "DIR" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${L_DIR}/*_test.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_main|_helper)\\.cpp$")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_DEPS} Threads::Threads)
    palombra_compile_options(${target})
  else()
    # A layer not yet written: an interface target keeps the dependency graph whole.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_DEPS} Threads::Threads)
  endif()
  if(PALOMBRA_TESTS AND tests)
    palombra_test(${target}_tests SOURCES ${tests} DEPS ${target})
  endif()
endfunction()

# palombra_test(<name> SOURCES <files...> DEPS <targets...>)
function(palombra_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  palombra_compile_options(${name})
  target_compile_definitions(${name} PRIVATE PALOMBRA_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                             PALOMBRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Tests keep the registry files and WIN.INI inside the build folder, never in the user's own.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       ENVIRONMENT_MODIFICATION "PALOMBRA_REGISTRY=set:${CMAKE_BINARY_DIR}/test-windows")
endfunction()
