# Fails unless PLUGIN has the one export, as ordinal 1, and needs no library that would have to be shipped with it.

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${OBJDUMP} --private-headers ${PLUGIN}
    OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" ordinals "${headers}")
string(REGEX MATCH "Pointer\\] Table\n(\t[^\n]*\n)*" names "${headers}")
if(NOT ordinals MATCHES "^\\+base\\[ *1\\]$" OR NOT names MATCHES "Table\n[^\n]* ZOVAPluginMain\n$")
    message(FATAL_ERROR "${PLUGIN} exports ${ordinals}:\n${names}")
endif()

string(TOLOWER "${headers}" headers)
string(REGEX MATCHALL "dll name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "The imports of ${PLUGIN} were not found.")
endif()
list(FILTER imports EXCLUDE REGEX " (kernel32|user32|gdi32|advapi32|msvcrt)\\.dll$")
if(imports)
    message(FATAL_ERROR "${PLUGIN} imports what Windows does not ship: ${imports}")
endif()
