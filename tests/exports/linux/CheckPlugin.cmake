# Fails unless ZOVAPluginMain is all that PLUGIN exports. Anything more could be bound to another plug-in's copy.

execute_process(COMMAND ${NM} --dynamic --defined-only --format=just-symbols ${PLUGIN}
    OUTPUT_VARIABLE exports OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT exports STREQUAL "ZOVAPluginMain")
    message(FATAL_ERROR "${PLUGIN} exports:\n${exports}")
endif()
