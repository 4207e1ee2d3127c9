# zorvan_library(NAME DIR [DEPS...]): one static library from every .cpp under DIR.
function(zorvan_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN} zorvan_third_party)
    return()
  endif()
  # Game libraries are shared: their classes register themselves with the
  # object-stream registry from static initialisers, which a static archive
  # would drop when nothing else in the program names the object file.
  if(name MATCHES "^zorvan_")
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN} zorvan_third_party)
endfunction()

# Tests that start several game processes and give each a share of the
# runner's CPUs themselves: they run on the runner's whole set, with more time.
set(ZORVAN_MULTI_PROCESS_TESTS zorvan_net/lockstep_process_test zorvan_net/lockstep_soak_test
    zorvan_app/network_play_gl_test)

# zorvan_tests(DIR LIB): one test program per *_test.cpp under tests/DIR.
# A file named *_gl_test.cpp needs a display and gets the label "display".
# Each test runs through zorvan_cpu_slot on two CPUs of the runner's set,
# the next test on the next two: each pins its main thread to the first CPU
# of its set, and a parallel run must not put them all on one CPU.
function(zorvan_tests dir lib)
  if(NOT TARGET zorvan_cpu_slot)
    add_executable(zorvan_cpu_slot ${CMAKE_SOURCE_DIR}/tests/fixtures/cpu_slot.cpp)
    set_target_properties(zorvan_cpu_slot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  string(REPLACE "/" "_" prefix "${dir}")
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/support/*.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target test_${prefix}_${stem})
    add_executable(${target} ${src} ${support})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gtest_main GTest::gmock)
    get_property(slot GLOBAL PROPERTY ZORVAN_TEST_SLOT)
    if(NOT slot)
      set(slot 0)
    endif()
    math(EXPR next "${slot} + 1")
    set_property(GLOBAL PROPERTY ZORVAN_TEST_SLOT ${next})
    set(width 2)
    set(timeout 600)
    if("${prefix}/${stem}" IN_LIST ZORVAN_MULTI_PROCESS_TESTS)
      set(width 0)
      set(timeout 1800)
    endif()
    add_test(NAME ${prefix}/${stem} COMMAND zorvan_cpu_slot ${slot} ${width} $<TARGET_FILE:${target}>)
    # x11 only: a dropped Xvfb connection must fail SDL's start (the fixtures
    # retry it) rather than fall back to a text-mode video driver.
    set(env "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=x11;ZORVAN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    if(ZORVAN_TSAN)
      # Races inside Mesa's software renderer and the X libraries are theirs.
      list(APPEND env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
    endif()
    set_tests_properties(${prefix}/${stem} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      ENVIRONMENT "${env}"
      TIMEOUT ${timeout})
    if(stem MATCHES "_gl_test$")
      set_tests_properties(${prefix}/${stem} PROPERTIES LABELS display)
      # Sanitizer builds keep X and Mesa loaded to the leak check at exit,
      # so that their leaks carry the names lsan.supp suppresses.
      if(ZORVAN_ASAN)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/KeepModules.cpp)
        target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
      endif()
    endif()
  endforeach()

  # Google Benchmark programs: built by the "benchmarks" target only.
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_bench.cpp)
  if(benches AND TARGET benchmark::benchmark)
    foreach(src ${benches})
      get_filename_component(stem ${src} NAME_WE)
      set(target bench_${prefix}_${stem})
      add_executable(${target} EXCLUDE_FROM_ALL ${src})
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      target_link_libraries(${target} PRIVATE ${lib} benchmark::benchmark benchmark::benchmark_main)
      add_dependencies(benchmarks ${target})
    endforeach()
  endif()
endfunction()
