# Runs a fuzz driver once for each seed from 1 to SEEDS with COUNT inputs each: its checks must hold for any
# seed, not only for the one of its bounded run. Fails on the first seed that fails, with the line that
# replays it.
#   cmake -DDRIVER=path -DSEEDS=50 -DCOUNT=20 [-DARGS=a|b] -P FuzzSeeds.cmake
string(REPLACE "|" ";" ARGS "${ARGS}")
foreach(seed RANGE 1 ${SEEDS})
    execute_process(COMMAND ${DRIVER} --seed=${seed} --count=${COUNT} ${ARGS}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " args "${ARGS}")
        message(FATAL_ERROR "failed (${result}): ${DRIVER} --seed=${seed} --count=${COUNT} ${args}\n${output}")
    endif()
endforeach()
message(STATUS "${SEEDS} seeds of ${COUNT} inputs passed")
