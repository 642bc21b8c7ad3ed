# planifex_subsystem(NAME [DEPENDS lib...] [TEST_DEPENDS lib...])
#
# Makes the library planifex_NAME from every *.cc of the calling folder except
# *_test.cc, *_main.cc and *_fuzz.cc, and the test program NAME_tests from every
# *_test.cc (GoogleTest, registered with CTest). Test-support sources
# (*_testing.cc) go into planifex_NAME_testing, linked only by tests.
# A folder with no sources yet gets an interface library so that others can
# already name it. With BUILD_TESTING off only the library is made. Every
# test has the time-out PLANIFEX_TEST_TIMEOUT.
function(planifex_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(lib_sources "")
  set(test_sources "")
  set(testing_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cc$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_testing\\.cc$")
      list(APPEND testing_sources ${src})
    elseif(src MATCHES "_(main|fuzz)\\.cc$")
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  set(lib planifex_${name})
  if(lib_sources)
    add_library(${lib} STATIC ${lib_sources})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${lib} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${lib} INTERFACE ${ARG_DEPENDS})
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(testing_sources)
    add_library(${lib}_testing STATIC ${testing_sources})
    target_link_libraries(${lib}_testing PUBLIC ${lib} ${ARG_TEST_DEPENDS} GTest::gtest)
  endif()
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${lib} ${ARG_TEST_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(testing_sources)
      target_link_libraries(${name}_tests PRIVATE ${lib}_testing)
    endif()
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      # One variable per property: a list in ENVIRONMENT would be cut at
      # its first semicolon by the test discovery.
      PROPERTIES ENVIRONMENT "PLANIFEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
                 ENVIRONMENT_MODIFICATION "PLANIFEX_BIN_DIR=set:${PLANIFEX_OUTPUT_DIR}"
                 TIMEOUT ${PLANIFEX_TEST_TIMEOUT}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# planifex_fuzz_target(NAME SOURCES src... [LINK lib...] [COVERAGE lib...])
#
# When configured with clang and PLANIFEX_FUZZ: the libFuzzer program NAME
# (under AddressSanitizer and UBSan) from the sources, linked with the LINK
# libraries; each COVERAGE library is compiled with the coverage the fuzzer
# steers by. Nothing in any other build. scripts/fuzz.sh runs every *_fuzz
# program on the seeds in fuzz_corpus/NAME beside its source.
function(planifex_fuzz_target name)
  if(NOT (PLANIFEX_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;COVERAGE" ${ARGN})
  foreach(lib IN LISTS ARG_COVERAGE)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(${lib} INTERFACE -fsanitize=address,undefined)
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
endfunction()
