// Compile errors. The number is all that a user is told, so the numbers never change.
//
// Reporting stops nothing: the caller goes on with a usable value, so that one compile finds many errors.
#pragma once

#include <cstdint>

#include "core/string.h"
#include "frontend/model/SourceRange.h"

namespace qz {

enum class CompileError : uint8_t {
    Syntax = 1,
    TypeMismatch = 2,
    ParserStackOverflow = 5,
    TooManyArguments = 6,
    TooFewArguments = 7,
    ArgumentMismatch = 9,
    DefaultValueMismatch = 10,
    UndeclaredName = 11,
    UndefinedOperator = 12,
    BoundNotInteger = 14,
    PropertyAsStatement = 15,
    NotAnArray = 16,
    TooFewSubscripts = 17,
    TooManySubscripts = 18,
    ArrayAssignment = 19,
    ByRefNeedsVariable = 21,
    DuplicateName = 22,
    AmbiguousCall = 24,
    SecondSuperclass = 25,
    NewOfInterface = 26,
    NotAnInterface = 27,
    InheritsInterface = 28,
    InterfaceMethodMissing = 29,
    ResultUnused = 31,
    SelfOutsideMethod = 32,
    MeOutsideMethod = 33,
    UnexpectedReturnValue = 34,
    NotAnExceptionClass = 35,
    HandlerOutsideClass = 38,
    NoSuchEvent = 39,
    UncallableDestructor = 40,
    SuperOutsideClass = 41,
    NoSuperclass = 42,
    ElseWithoutIf = 43,
    EndIfWithoutIf = 44,
    DirectiveConditionUntyped = 45,
    DirectiveConditionNotConstant = 46,
    NextMismatch = 47,
    BoundNotConstant = 48,
    DeclareArrayParameter = 49,
    DeclareObjectParameter = 50,
    DeclareStringParameter = 51,
    UnsortableArray = 52,
    PropertyInaccessible = 53,
    MemberInaccessible = 54,
    NameOfLocalDeclare = 55,
    NameOfRoutine = 56,
    NameOfMethod = 57,
    NameOfEvent = 58,
    NameOfClass = 59,
    NameOfModule = 60,
    NameOfConstant = 61,
    ReservedWord = 62,
    UnknownClass = 63,
    LibraryNotStringConstant = 64,
    MissingReturnType = 65,
    SubHasNoValue = 67,
    UnterminatedString = 68,
    CircularInheritance = 69,
    MissingCondition = 72,
};

// How the compiler talks to whoever runs it.
class CompileErrorSink {
public:
    // Asked by the parser from time to time, and by the generator after each instruction. True ends the compile.
    virtual bool ShouldStopCompiling(int32_t /*line*/, int32_t /*lineCount*/) { return false; }
    virtual bool AnswerQuery(int32_t /*instruction*/, int32_t /*instructionCount*/) { return false; }

    virtual void ReportCompileError(CompileError, const SourceRange&) {}
    virtual void Notify(const CountedString&) {}

protected:
    ~CompileErrorSink() = default;
};

// Both fail the current compile.
void ReportError(CompileError error, const SourceRange& range);
void ReportErrorAtCurrentLine(CompileError error);

}  // namespace qz
