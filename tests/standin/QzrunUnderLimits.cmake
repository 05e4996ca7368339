# Compiles a long script under ever higher limits to the address space, from where the host itself can barely start up
# to where the script runs. Memory runs out in each stage of the compile in turn: reading the text, declarations,
# translation and generation, and at times linking. Each time qzrun must say error 5, once, and nothing else; and where the host
# runs out first, as it starts, reads the file or hands the text over, it must say that memory ran out.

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

# Fine steps at the bottom, where the host's own ends lie close together, then coarser ones through the compile.
set(limits "")
foreach(limit RANGE 4096 16383 512)
    list(APPEND limits ${limit})
endforeach()
foreach(limit RANGE 16384 262144 2048)
    list(APPEND limits ${limit})
endforeach()
set(out_of_memory "^${script}:([0-9]+): error 5: [^\n]+\n$")
# The host's own ends, while it starts, reads the file or hands the text over. Near the bottom they come and go with
# where the system places the blocks.
set(host_ends "error while loading shared libraries|^qzrun: cannot |^qzrun: out of memory\n$|^host: out of memory")
# The system's own, where it cannot even load qzrun, and at times says nothing.
set(cannot_start 127)

# Some of the host's ends are only a few dozen KB wide, as where the libraries have just loaded and the C++ run-time
# found no memory to set aside for throwing. A script of one line goes through them in small steps.
set(tiny tiny.qzs)
file(WRITE ${tiny} "Print \"done\"\n")
foreach(limit RANGE 4096 16383 8)
    execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\"" ${QZRUN} ${tiny}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(status EQUAL 0 AND output STREQUAL "done\n" AND errors STREQUAL "")
        break()
    endif()
    if(NOT status EQUAL ${cannot_start} AND NOT (status EQUAL 1 AND errors MATCHES "^${tiny}:1: error 5: [^\n]+\n$")
       AND NOT (status GREATER 1 AND errors MATCHES "${host_ends}"))
        message(SEND_ERROR "the script of one line under ${limit} KB: exit status ${status}\n--- errors\n${errors}")
    endif()
endforeach()

set(compiled_lines "")
foreach(limit IN LISTS limits)
    execute_process(COMMAND sh -c "ulimit -v ${limit} && exec \"$0\" \"$@\"" ${QZRUN} ${script}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(status EQUAL 0 AND output STREQUAL "done\n" AND errors STREQUAL "")
        break()
    endif()
    if(status EQUAL 1 AND output STREQUAL "" AND errors MATCHES "${out_of_memory}")
        list(APPEND compiled_lines ${CMAKE_MATCH_1})
    elseif(status EQUAL ${cannot_start} OR (status GREATER 1 AND errors MATCHES "${host_ends}"))
    else()
        message(SEND_ERROR "under ${limit} KB: exit status ${status}\n--- output\n${output}--- errors\n${errors}")
    endif()
endforeach()

# Where no line is in hand, as while linking, the error is at the first. The link needs less than the compile, which
# has given its own memory back by then, so it need not be the last to fail.
list(LENGTH compiled_lines failures)
if(failures EQUAL 0)
    message(FATAL_ERROR "no compile ran out of memory")
endif()
list(FILTER compiled_lines EXCLUDE REGEX "^1$")
list(LENGTH compiled_lines within)
if(NOT status EQUAL 0 OR within LESS 5)
    message(SEND_ERROR "last exit status ${status}; error 5 at lines ${compiled_lines} within the text")
endif()
