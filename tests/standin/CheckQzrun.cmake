# Runs the built qzrun as a user would, and compares its exit status and both of its outputs.

# check(name SOURCE text [INPUT text] ARGUMENTS argument... STATUS n [OUTPUT pattern] [ERRORS pattern])
# The source is written to script.qzs. A pattern must match the whole output, so none means that it is empty.
function(check name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;INPUT;STATUS;OUTPUT;ERRORS" "ARGUMENTS")
    file(WRITE script.qzs "${arg_SOURCE}")
    file(WRITE input.txt "${arg_INPUT}")
    execute_process(COMMAND ${LAUNCHER} ${QZRUN} ${arg_ARGUMENTS} INPUT_FILE input.txt ENCODING UTF-8
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL arg_STATUS OR NOT output MATCHES "^${arg_OUTPUT}$" OR NOT errors MATCHES "^${arg_ERRORS}$")
        message(SEND_ERROR "${name}: exit status ${status}\n--- output\n${output}--- errors\n${errors}")
    endif()
endfunction()

string(ASCII 239 187 191 byte_order_mark)
set(echo "${byte_order_mark}Print Input(\"?\") + \"!\"\r\nPrint Input(\"?\") + \"!\"\r\n")
set(mistakes "Print \"a\"\r\nFirst\r\n\r\nSecond\r\n")
set(compile_errors "script.qzs:2: error 11: [^\n]+\nscript.qzs:4: error 11: [^\n]+\n")

check("Input and Print" SOURCE "${echo}" INPUT "日本\r\n" ARGUMENTS script.qzs STATUS 0 OUTPUT "日本!\n!\n")
check("Time slices" SOURCE "${echo}" INPUT "a\nb" ARGUMENTS script.qzs --slice 0 STATUS 0 OUTPUT "a!\nb!\n")
check("Only a check" SOURCE "${echo}" ARGUMENTS --check script.qzs STATUS 0)
check("Compile errors" SOURCE "${mistakes}" ARGUMENTS --check script.qzs STATUS 1 ERRORS "${compile_errors}")
check("An unhandled exception" SOURCE "Print \"a\"\nRaise New NilObjectException" ARGUMENTS script.qzs
    STATUS 2 OUTPUT "a\n" ERRORS "script.qzs: unhandled RuntimeException\n")
# The second replacement would be of 2 GB, which is more than a text can hold.
string(CONCAT too_long "Dim s, t As String\nDim i As Integer\ns = \"a\"\nt = \"b\"\n"
    "For i = 1 To 16\n  s = s + s\n  If i < 16 Then t = t + t\nNext\n"
    "Print Str(Len(ReplaceAll(s, \"a\", \"bb\")))\nPrint ReplaceAll(s, \"a\", t)\nPrint \"never\"\n")
check("A result too long" SOURCE "${too_long}" ARGUMENTS script.qzs STATUS 5 OUTPUT "131072\n"
    ERRORS "host: out of memory for the result of a built-in function\n")
# A memory so full that not even the exception for it can be made: the run stops for want of memory, and the host, which
# has none left either, ends the process as it does then. Only MinGW's C++ run-time needs memory of its own to throw,
# and without any it would abort the process first.
if(SYSTEM STREQUAL windows)
    string(CONCAT full_memory "Class Cell\n  Dim nxt As Cell\nEnd Class\nDim texts() As String\nDim head As Cell\n"
        "Sub Fill()\n  Dim s As String\n  Dim i As Integer\n  s = \"a\"\n  For i = 1 To 24\n    s = s + s\n  Next\n"
        "  Do\n    texts.Append s + \"b\"\n  Loop\nException e As OutOfMemoryException\n  Print \"full of texts\"\nEnd Sub\n"
        "Sub Grow()\n  Dim c As Cell\n  Do\n    c = New Cell\n    c.nxt = head\n    head = c\n  Loop\nEnd Sub\n"
        "Fill\nGrow\n")
    check("A full memory" SOURCE "${full_memory}" ARGUMENTS script.qzs STATUS 5 OUTPUT "full of texts\n"
        ERRORS "host: out of memory for the result of a built-in function\n")
endif()
check("A missing file" ARGUMENTS missing.qzs STATUS 3 ERRORS "qzrun: cannot read missing.qzs\n")
check("Wrong usage" ARGUMENTS --slice soon script.qzs STATUS 3 ERRORS "usage: [^\n]+\n")
