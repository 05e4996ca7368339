#include "translate/routines/Overloads.h"

#include <algorithm>

#include "translate/classes/ClassMembers.h"
#include "translate/conversions/TypeConversions.h"

namespace qz {
namespace {

int CountParameters(const MethodDeclaration& routine, ParameterDefaultKind kind) {
    return std::ranges::count(routine.Parameters(), kind, &ParameterDeclaration::defaultKind);
}

// The arguments that are left for the optional parameters; negative when the required ones go short.
int CountSpareArguments(const MethodDeclaration& routine, const ArgumentList& arguments) {
    return std::ssize(arguments) - CountParameters(routine, ParameterDefaultKind::None);
}

// Whether `test` holds for the type of some parameter from `first` on and the argument that it takes.
template <typename Test>
bool AnyArgument(const MethodDeclaration& routine, const ArgumentList& arguments, Test test, size_t first = 0) {
    ArgumentList matched = MatchParameters(routine, arguments);
    for (size_t i = first; i < matched.size(); ++i) {
        if (matched[i] && test(routine.Parameters()[i]->GetType(), matched[i])) return true;
    }
    return false;
}

// Why the routine cannot take the call, or nothing.
std::optional<CompileError> CheckCandidate(const MethodDeclaration& routine, const ArgumentList& arguments,
                                           NameUseMode use) {
    bool isSub = routine.GetType().IsNone();
    if (isSub && use == NameUseMode::Value) return CompileError::SubHasNoValue;
    if (!isSub && use == NameUseMode::Statement) return CompileError::ResultUnused;
    if (std::optional<CompileError> error = CheckArgumentCount(routine, arguments)) return error;

    auto misfits = [](const DataType& type, const Value& argument) { return !ArgumentMatches(type, argument); };
    if (AnyArgument(routine, arguments, misfits)) return CompileError::ArgumentMismatch;
    return std::nullopt;
}

// A complaint about the arguments tells more than one about Sub or Function, and either more than "undeclared".
void KeepBetterReason(CompileError& kept, CompileError reason) {
    auto isAboutUse = [](CompileError error) {
        return error == CompileError::SubHasNoValue || error == CompileError::ResultUnused;
    };
    if (kept == CompileError::UndeclaredName || (isAboutUse(kept) && !isAboutUse(reason))) kept = reason;
}

// Whether the first argument is an object written before a dot: that of a method, or the one that a routine extends.
bool TakesReceiver(const MethodDeclaration& routine) {
    return IsMethod(routine) || (!routine.Parameters().empty() && routine.Parameters().front()->isExtends);
}

// Whether an argument needs a conversion, with or without the receiver.
enum class Receiver : uint8_t { Skip, Count };

bool ConvertsAnArgument(const MethodDeclaration& routine, const ArgumentList& arguments, Receiver receiver) {
    size_t first = receiver == Receiver::Skip && TakesReceiver(routine) ? 1 : 0;
    auto converts = [](const DataType& type, const Value& argument) {
        return NeedsConversion(type, argument->GetType());
    };
    return AnyArgument(routine, arguments, converts, first);
}

// Needing no conversion beats needing some, and how many or which they are does not count. Null for a tie.
MethodDeclaration* PreferUnconverted(MethodDeclaration* a, MethodDeclaration* b, const ArgumentList& arguments,
                                     Receiver receiver) {
    bool aConverts = ConvertsAnArgument(*a, arguments, receiver);
    if (aConverts == ConvertsAnArgument(*b, arguments, receiver)) return nullptr;
    return aConverts ? b : a;
}

// The better of two routines that fit, or null for a tie. The object of a subclass converts for every method that the
// subclass inherits, and for every routine that extends a superclass, so counted with the rest it would tie all their
// overloads. It is left out first, and counted only to settle a tie of the other arguments; that never overturns a
// choice made with it counted.
MethodDeclaration* CompareCandidates(MethodDeclaration* a, MethodDeclaration* b, const ArgumentList& arguments) {
    if (a == b) return a;
    if (MethodDeclaration* better = PreferUnconverted(a, b, arguments, Receiver::Skip)) return better;
    return PreferUnconverted(a, b, arguments, Receiver::Count);
}

}  // namespace

ArgumentList WithReceiver(const Value& receiver, const Value& arguments) {
    ArgumentList list = Members(arguments);
    if (receiver) list.insert(list.begin(), receiver);
    return list;
}

MethodDeclaration* ResolveOverload(const std::optional<MethodList>& candidates, const ArgumentList& arguments,
                                   NameUseMode use, CompileError* error) {
    if (!candidates) return nullptr;

    MethodList fitting;
    for (MethodDeclaration* candidate : *candidates) {
        std::optional<CompileError> reason = CheckCandidate(*candidate, arguments, use);
        if (!reason) {
            fitting.push_back(candidate);
        } else if (error) {
            KeepBetterReason(*error, *reason);
        }
    }
    if (fitting.empty()) return nullptr;

    // The first tie ends the search, even if a later candidate would beat both.
    MethodDeclaration* best = fitting.front();
    for (size_t i = 1; best && i < fitting.size(); ++i) best = CompareCandidates(best, fitting[i], arguments);
    if (best) return best;

    if (error) {
        *error = CompileError::AmbiguousCall;
        return nullptr;
    }
    ReportErrorAtCurrentLine(CompileError::AmbiguousCall);
    return fitting.back();
}

bool IsMethod(const MethodDeclaration& routine) {
    if (routine.kind != MethodKind::Plain) return routine.kind != MethodKind::External;
    return !routine.Parameters().empty() && routine.Parameters().front()->GetName().EqualsIgnoringCase(kSelfName);
}

bool ArgumentMatches(const DataType& parameterType, const Value& argument) {
    return IsNilToObject(argument, parameterType) || CanConvert(parameterType, argument->GetType());
}

std::optional<CompileError> CheckArgumentCount(const MethodDeclaration& routine, const ArgumentList& arguments) {
    int spare = CountSpareArguments(routine, arguments);
    if (spare < 0) return CompileError::TooFewArguments;
    if (spare > CountParameters(routine, ParameterDefaultKind::Optional)) return CompileError::TooManyArguments;
    return std::nullopt;
}

// The spare arguments go to the first optional parameters, wherever those stand among the required ones.
ArgumentList MatchParameters(const MethodDeclaration& routine, const ArgumentList& arguments) {
    int spare = CountSpareArguments(routine, arguments);
    auto next = arguments.begin();

    ArgumentList matched;
    for (const ParameterDeclaration* parameter : routine.Parameters()) {
        bool takesOne = parameter->defaultKind == ParameterDefaultKind::None ||
                        (parameter->defaultKind == ParameterDefaultKind::Optional && spare-- > 0);
        matched.push_back(takesOne && next != arguments.end() ? *next++ : nullptr);
    }
    return matched;
}

}  // namespace qz
