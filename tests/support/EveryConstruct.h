// A script that nests most of what the language has. Cut short, it leaves a compile in the middle of any of that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz::test {

// It calls no built-in function, so it compiles without the engine too.
constexpr std::string_view kEveryConstruct = R"(Const Limit = 2
Dim names(Limit), last As String
Interface Named
  Function Name(suffix As String) As String
End Interface
Module Tools
  Sub Twice(ByRef text As String, separator As String = " ")
    Declare Sub Beep Lib "user32" (kind As Integer)
    text = text + separator + text
  End Sub
End Module
Class Base
  Implements Named
  New Event Changed(count As Integer)
  Dim parts(1) As Base
  Function Name(suffix As String) As String
    Changed 1
    Return "base" + suffix
  End Function
End Class
Class Derived
  Inherits Base
  Sub Changed(count As Integer) Handles Event
    Const Mark = "changed"
    Dim i As Integer, text As String
    For i = 1 To Limit
      For Each text In names
        Select Case text + "?"
        Case "?"
          While i < (count * (1 + -count))
            Exit
          Wend
        Else
          Do Until Not (parts(i - 1) IsA Derived)
            GoTo done
          Loop
        End Select
      Next
    Next
done:
    #if True
      last = Mark
    #endif
  Exception problem
    Raise problem
  End Sub
End Class
Dim subject As Named
subject = New Derived
If subject Is Nil Then
  names.Append "none"
ElseIf subject.Name(last + "!") <> "" Then
  Twice last
End If
)";

// The script up to the end of each of its words, with tokens after it that fit nowhere.
inline std::vector<std::string> ScriptsCutShort() {
    std::vector<std::string> scripts;
    for (size_t end = 1; end < kEveryConstruct.size(); ++end) {
        bool endsWord = kEveryConstruct[end] <= ' ' && kEveryConstruct[end - 1] > ' ';
        if (endsWord) scripts.push_back(std::string(kEveryConstruct.substr(0, end)) + " Then ) (\n");
    }
    return scripts;
}

}  // namespace qz::test
