# Fails when a routine that scripts call realigns its stack behind a copy of its return address: an exception that is
# raised under it would be lost (see runtime/Exceptions.h). Whether GCC does so can change with any edit or flag, and
# some routines raise only when memory runs out, so we read the machine code.
cmake_minimum_required(VERSION 3.25)

# No exception ever leaves these.
set(exempt Input Print RuntimeStringCompare RuntimeBuildString RuntimeNewClass RuntimeNewVtable
    RuntimeSwapArrays RuntimeUnhandledException VariantEqual)

file(READ ${TABLE} table)
string(REGEX MATCHALL "{\"?[A-Za-z0-9]+\"?, [A-Za-z0-9]+" routines "${table}")
list(TRANSFORM routines REPLACE ".*, " "")
list(REMOVE_ITEM routines ${exempt})
# Reached by a jump from a routine that is written in assembly, and so with the stack as the script left it.
list(APPEND routines FindElementOfAnyShape DestroyObject DestroyDropped PauseOrRaise PauseOrPoll)

execute_process(COMMAND ${OBJDUMP} --disassemble --demangle --no-show-raw-insn ${LIBRARY}
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REGEX MATCHALL "\n[0-9a-f]+ <[^\n]*>:|push +-0x4\\(%e(cx|di)\\)" lines "${listing}")

set(unseen ${routines})
foreach(line IN LISTS lines)
    if(line MATCHES "^\n")
        # The routine itself, after any result type; not a lambda of its, nor a template that takes one. The assembler
        # knows a routine that has a name of its own for it as Qz and the routine's name.
        string(REGEX MATCH " <(([^(<]* )?qz::runtime::|Qz)([A-Za-z0-9]+)[(<>][^{]*$" name "${line}")
        set(routine "${CMAKE_MATCH_3}")
        list(REMOVE_ITEM unseen "${routine}")
    elseif(routine IN_LIST routines)
        message(SEND_ERROR "${routine} works behind a copy of its return address")
    endif()
endforeach()

if(unseen OR NOT routines)
    message(SEND_ERROR "Found no code for: ${unseen}")
endif()
