# Run by ctest for one way of running the end-to-end cases (see
# spellcheck_e2e_tests in tests/CMakeLists.txt, which sets the E2E_
# variables): lists the cases that apply to that run, asking the test
# program with the run's own arguments, and adds a test for each; in a
# cross build the test program runs under E2E_EMULATOR, each time. The list
# is kept beside the build and made again once the test program or the way
# of running it is newer.
if(NOT EXISTS "${E2E_PROGRAM}")
  add_test("${E2E_PREFIX}.NOT_BUILT" "${E2E_PREFIX}.NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${E2E_TESTS}" OR
   "${E2E_PROGRAM}" IS_NEWER_THAN "${E2E_TESTS}" OR
   "${E2E_SETTINGS}" IS_NEWER_THAN "${E2E_TESTS}")
  execute_process(
    COMMAND ${E2E_EMULATOR} "${E2E_PROGRAM}" ${E2E_ARGS} --gtest_list_tests "--gtest_filter=${E2E_FILTER}"
    WORKING_DIRECTORY "${E2E_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${E2E_PROGRAM} could not list its cases (${result}):\n${listing}${errors}")
  endif()

  # Each argument in a bracket argument, as CMake reads it back whatever it holds.
  function(e2e_quoted out)
    set(text "")
    foreach(word IN LISTS ARGN)
      string(APPEND text " [==[${word}]==]")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  e2e_quoted(emulator ${E2E_EMULATOR})
  e2e_quoted(args ${E2E_ARGS})
  e2e_quoted(properties ${E2E_PROPERTIES})

  # The listing: a line per suite ("cases/transcripts_test."), then one per
  # case, indented, with what its parameter prints after a "#".
  set(tests "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ #]+)")
      set(name "${suite}.${CMAKE_MATCH_1}")
      string(APPEND tests
        "add_test([==[${E2E_PREFIX}.${name}]==]${emulator} [==[${E2E_PROGRAM}]==]"
        " [==[--gtest_filter=${name}]==]${args})\n"
        "set_tests_properties([==[${E2E_PREFIX}.${name}]==] PROPERTIES"
        " WORKING_DIRECTORY [==[${E2E_WORKING_DIRECTORY}]==]"
        " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${properties})\n")
    elseif(line MATCHES "^([^ #]+)\\.")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${E2E_TESTS}" "${tests}")
endif()

include("${E2E_TESTS}")
