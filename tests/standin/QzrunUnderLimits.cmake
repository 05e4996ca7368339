# Compiles a long script under ever higher limits to the address space, from where the host itself can barely start up
# to where the script runs. Memory runs out in each stage of the compile in turn: reading the text, declarations,
# translation, generation and linking. Each time qzrun must say error 5, once, and nothing else.

if(NOT EXISTS /lib/ld-linux.so.2)
    message("skipped: the limit would be that of the emulator")
    return()
endif()

set(script limits.qzs)
execute_process(COMMAND awk -v shape=classes -v lines=20000 -f ${GENERATOR} OUTPUT_FILE ${script} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot write ${script}")
endif()
file(APPEND ${script} "Print \"done\"\n")

set(kilobytes_step 2048)
set(out_of_memory "^${script}:([0-9]+): error 5: [^\n]+\n$")
# The host's own ends, while it starts or hands the text over, so that the plug-in gets no text or an empty one. Near
# the bottom they come and go with where the system places the blocks. Only reading the file, which comes first, may
# throw out of qzrun.
set(host_ends "error while loading shared libraries|^qzrun: cannot |^host: out of memory")
set(reading_ends "^terminate called after throwing an instance of 'std::bad_alloc'")
set(compiled_lines "")
foreach(limit RANGE 8192 262144 ${kilobytes_step})
    execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\"" ${QZRUN} ${script}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(status EQUAL 0 AND output STREQUAL "done\n" AND errors STREQUAL "")
        break()
    endif()
    if(status EQUAL 1 AND output STREQUAL "" AND errors MATCHES "${out_of_memory}")
        list(APPEND compiled_lines ${CMAKE_MATCH_1})
    elseif(status EQUAL 0 AND output STREQUAL "" AND errors STREQUAL "")
    elseif(errors MATCHES "${host_ends}" OR (compiled_lines STREQUAL "" AND errors MATCHES "${reading_ends}"))
    else()
        message(SEND_ERROR "under ${limit} KB: exit status ${status}\n--- output\n${output}--- errors\n${errors}")
    endif()
endforeach()

# Where no line is in hand, as while linking, which comes last, the error is at the first.
list(LENGTH compiled_lines failures)
if(failures EQUAL 0)
    message(FATAL_ERROR "no compile ran out of memory")
endif()
list(GET compiled_lines -1 last)
list(FILTER compiled_lines EXCLUDE REGEX "^1$")
list(LENGTH compiled_lines within)
if(NOT status EQUAL 0 OR NOT last EQUAL 1 OR within LESS 5)
    message(SEND_ERROR "last exit status ${status}; error 5 at lines ${compiled_lines} within the text, last at ${last}")
endif()
