# Runs one fuzz target for CTest, with -DFUZZER, -DSEEDS, -DREGRESSIONS,
# -DGROWN, -DARTIFACTS and -DMODE given:
#   replay: every seed and every committed regression, once each;
#   search: -DSECONDS of search from the grown corpus and the seeds. The
#           inputs that fail are written in the build tree and copied into
#           REGRESSIONS, which is made then, to be committed with the fix.
set(inputs ${SEEDS})
if(IS_DIRECTORY ${REGRESSIONS})
  list(APPEND inputs ${REGRESSIONS})
endif()

if(MODE STREQUAL "replay")
  execute_process(COMMAND ${FUZZER} -runs=0 ${inputs} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "a seed or a regression fails (${result})")
  endif()
  return()
endif()

file(REMOVE_RECURSE ${ARTIFACTS})
file(MAKE_DIRECTORY ${ARTIFACTS} ${GROWN})
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=16384 -artifact_prefix=${ARTIFACTS}/
    ${GROWN} ${SEEDS}
  RESULT_VARIABLE result)
file(GLOB failing ${ARTIFACTS}/*)
if(failing)
  file(MAKE_DIRECTORY ${REGRESSIONS})
  file(COPY ${failing} DESTINATION ${REGRESSIONS})
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the search found a failing input (${result}); copied into ${REGRESSIONS}")
endif()
