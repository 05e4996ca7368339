/*
 * Lets a class's own Operator_Convert methods carry a value from one type to another, in one step
 * or through several classes. HasOperatorConvert searches over types alone, while
 * EmitOperatorConvert emits the call of one method and, for a method of the source, leaves the
 * remaining way to Convert, which may come back here for the next step. The conversions being
 * emitted form a chain that the search consults, so that no route leads back into one of them.
 * EmitOperatorConvert relies on the search having said yes.
 */
#include "translate/conversions/OperatorConvert.h"

#include <algorithm>
#include <vector>

#include "frontend/declarations/ClassDeclaration.h"
#include "frontend/model/SymbolUtilities.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/ClassQueries.h"
#include "translate/conversions/TypeConversions.h"
#include "translate/expressions/Objects.h"
#include "translate/routines/FunctionCalls.h"

namespace qz {
namespace {

constexpr char kUnit[] = "TypeConversions";
constexpr char kOperatorConvert[] = "Operator_Convert";

struct Conversion {
    bool operator==(const Conversion& other) const {
        return target.Equals(other.target) && source.Equals(other.source);
    }

    DataType target;
    DataType source;
};

// A method that does part of a conversion, and what is then left to do.
struct Step {
    MethodDeclaration* method;
    Conversion rest;
};

// Classes may convert to each other in a circle. While a conversion is being emitted, it is no way towards its own end.
class OpenConversion {
public:
    // The entries live on the C++ stack and link outwards, so they must end in the reverse order
    // of their making, as local variables do.
    explicit OpenConversion(const Conversion& conversion) : conversion_(conversion), outer_(innermost_) {
        innermost_ = this;
    }
    // A copy would reset `innermost_` when it ends, and so drop entries that are still open.
    OpenConversion(const OpenConversion&) = delete;
    OpenConversion& operator=(const OpenConversion&) = delete;
    ~OpenConversion() { innermost_ = outer_; }

    static bool IsOpen(const Conversion& conversion) {
        const OpenConversion* open = innermost_;
        while (open && open->conversion_ != conversion) open = open->outer_;
        return open != nullptr;
    }

private:
    Conversion conversion_;
    const OpenConversion* outer_;

    static inline constinit const OpenConversion* innermost_ = nullptr;
};

// A type without a class, or a class without such a method, gives an empty list, so callers need
// no test of their own.
MethodList ConvertersOf(const DataType& type) {
    const ClassDeclaration* declaration = ClassOf(type);
    if (!declaration) return {};
    return declaration->FindMethods(kOperatorConvert, MethodFilter::Plain).value_or(MethodList());
}

// In both forms, the first parameter is the object.
std::vector<Step> StepsBySource(const Conversion& conversion) {
    std::vector<Step> steps;
    for (MethodDeclaration* method : ConvertersOf(conversion.source)) {
        const DataType& result = method->GetType();
        // Passed over are a method that wants an argument besides the object, a Sub, and a result
        // of the source's own type, which would bring the conversion no further.
        if (method->Parameters().size() > 1 || result.IsNone() || result.Equals(conversion.source)) continue;
        steps.push_back({method, {conversion.target, result}});
    }
    return steps;
}

std::vector<Step> StepsByTarget(const Conversion& conversion) {
    std::vector<Step> steps;
    for (MethodDeclaration* method : ConvertersOf(conversion.target)) {
        // Exactly the object and one value, and no result: this is the Sub form. A parameter of
        // the target's own type is no help, since it would need the finished conversion as its
        // input.
        if (method->Parameters().size() != 2 || !method->GetType().IsNone()) continue;
        const DataType& parameter = method->Parameters().back()->GetType();
        if (parameter.Differs(conversion.target)) steps.push_back({method, {parameter, conversion.source}});
    }
    return steps;
}

// The methods that lead all the way, in the order of their class's table.
MethodList FindOperatorConvert(const Conversion& conversion) {
    MethodList methods;
    for (auto stepsOf : {StepsBySource, StepsByTarget}) {
        for (const Step& step : stepsOf(conversion)) {
            if (CanConvert(step.rest.target, step.rest.source)) methods.push_back(step.method);
        }
        // One usable method in the source's class is enough to keep the target's class from being
        // asked, so methods of the two classes never make a call ambiguous between them.
        if (!methods.empty()) break;
    }
    return methods;
}

Value ConvertBySourceMethod(const MethodDeclaration& method, const Value& value, const Value& code) {
    // The object comes from the program and may be Nil, so the check is emitted ahead of the call.
    Value checked = EmitNilObjectCheck(value);
    return HoistCode(EmitCall(method, {checked}), code);
}

Value ConvertByTargetMethod(const DataType& target, const MethodDeclaration& method, const Value& value,
                            const Value& code) {
    Value className = NewIdentifier(target.ClassName());
    className->SetType(target);
    Value object = HoistCode(TranslateNew(className, nullptr, /*callConstructor=*/false), code);
    // The value goes in with its own type; nothing here converts it to the parameter's type. The
    // Sub gives no result, so the new object is what the caller receives.
    code->Append(EmitCall(method, {object, value}));
    return object;
}

}  // namespace

// A search that visits each conversion once. Trying every route instead would take for ever among a dozen classes that
// all convert to each other.
bool HasOperatorConvert(const DataType& target, const DataType& source) {
    std::vector<Conversion> reached = {{target, source}};
    for (size_t next = 0; next < reached.size(); ++next) {
        // This must be a copy: push_back below may move the vector's elements, and a reference
        // into it would then dangle.
        Conversion conversion = reached[next];
        // A ByRef target accepts only what fits without conversion, so no method can help it.
        if (conversion.target.IsReference() || OpenConversion::IsOpen(conversion)) continue;

        for (auto stepsOf : {StepsBySource, StepsByTarget}) {
            for (const Step& step : stepsOf(conversion)) {
                if (HasBuiltInConversion(step.rest.target, step.rest.source)) return true;
                if (std::ranges::find(reached, step.rest) == reached.end()) reached.push_back(step.rest);
            }
        }
    }
    return false;
}

Value EmitOperatorConvert(const Value& value, const DataType& target, const Value& code) {
    Conversion conversion = {target, value->GetType()};
    // Say A converts to C, and C to both A and B. For A to B, the call to C is emitted and Convert
    // goes on with C to B. There C's method to A would leave A to B, which is still open and so
    // does not count. Only the method to B remains, and the call is not ambiguous.
    OpenConversion open(conversion);

    MethodList methods = FindOperatorConvert(conversion);
    if (!Verify(!methods.empty(), kUnit)) return value;
    // After the report the first method is used all the same, so the caller still gets a value.
    if (methods.size() > 1) ReportError(CompileError::AmbiguousCall, value->Range());

    const MethodDeclaration& method = *methods.front();
    // StepsBySource admits no method without a result, so a missing result marks the target's
    // form.
    if (method.GetType().IsNone()) return ConvertByTargetMethod(target, method, value, code);
    return Convert(ConvertBySourceMethod(method, value, code), target, code);
}

}  // namespace qz
