#include "hostile/TypedPrograms.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace qz::test {
namespace {

enum class Kind { Integer, Double, String, Boolean, Color, Variant, Object, Class, Interface };

struct Type {
    bool operator==(const Type&) const = default;

    Kind kind = Kind::Integer;
    int index = -1;  // of the class or the interface
    bool isArray = false;
};

// Each field's first value is far from any address, so that an object read as another class shows at once.
struct Field {
    std::string name;
    Type type;
};

struct Class {
    int parent = -1;
    bool inModule = false;
    std::vector<Field> fields;
    std::vector<int> interfaces;
};

struct Parameter {
    std::string name;
    Type type;
    bool byRef = false;
    int tie = -1;  // of its piece

    // Of the calls that pass it a variable: those that pass on a reference of their own, and the others.
    int references = 0;
    int variables = 0;
};

struct Routine {
    std::string name;
    std::vector<Parameter> parameters;
    std::optional<Type> result;
    bool inModule = false;
    bool called = false;  // by another routine
};

// A value in reach of a statement: a variable, a parameter, a field or an element.
struct Value {
    std::string text;
    Type type;
    bool isVariable = false;   // may be passed ByRef
    bool isReference = false;  // a ByRef parameter
};

// Interfaces, and the method of a class that each names.
constexpr std::array<const char*, 2> kInterfaces = {"Teller", "Counter"};

const std::array<Type, 12> kFieldTypes = {{
    {Kind::Integer},
    {Kind::Double},
    {Kind::String},
    {Kind::Boolean},
    {Kind::Color},
    {Kind::Variant},
    {Kind::Object},
    {Kind::Class},
    {Kind::Class},
    {Kind::Interface},
    {Kind::Integer, -1, true},
    {Kind::String, -1, true},
}};

constexpr std::array<const char*, 6> kFieldNames = {"value", "text", "link", "items", "weight", "extra"};

// A piece of the text. A type is kept apart from the text around it, for the changes to find.
struct Piece {
    enum class Role { Text, Declared, Parameter, Made, Cast, Parent };

    std::string text;  // of a type, once it is changed
    Role role = Role::Text;
    Type type;
    std::string name;  // of a parameter, which the piece declares whole
    bool byRef = false;
    int tie = -1;  // of a parameter, and of each New stored straight into it, which follows its class
};

using Run = std::vector<Piece>;

class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {
        DrawClasses();
        DrawRoutines();
        WriteProgram();
    }

    std::string Sound() const { return Print(); }

    std::string Changed() {
        int changes = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < changes; ++i) Change();
        return Print();
    }

private:
    // The standard fixes the generator's numbers, but not those of its distributions.
    size_t Below(size_t limit) { return random_() % limit; }
    bool OneIn(size_t n) { return Below(n) == 0; }

    template <typename Items>
    auto Pick(Items&& items) -> decltype(items[0]) {
        return items[Below(items.size())];
    }

    // Drawing the declarations

    bool Inherits(int child, int ancestor) const {
        for (int c = child; c >= 0; c = classes_[c].parent) {
            if (c == ancestor) return true;
        }
        return false;
    }

    bool Implements(int c, int interface) const {
        for (; c >= 0; c = classes_[c].parent) {
            if (std::ranges::count(classes_[c].interfaces, interface)) return true;
        }
        return false;
    }

    bool HasField(int c, const std::string& name) const {
        for (; c >= 0; c = classes_[c].parent) {
            for (const Field& field : classes_[c].fields) {
                if (field.name == name) return true;
            }
        }
        return false;
    }

    // Siblings give fields of one name different kinds, at the same offsets. The top level cannot inherit a class of
    // the module, which may inherit any.
    void DrawClasses() {
        size_t count = 2 + Below(4);
        for (size_t i = 0; i < count; ++i) {
            Class c;
            c.inModule = i > 0 && OneIn(2);
            std::vector<int> parents;
            for (int p = 0; p < static_cast<int>(i); ++p) {
                if (c.inModule || !classes_[p].inModule) parents.push_back(p);
            }
            c.parent = !parents.empty() && !OneIn(4) ? Pick(parents) : -1;
            classes_.push_back(c);
            size_t fields = 1 + Below(3);
            for (size_t j = 0; j < fields; ++j) {
                std::string name = Pick(kFieldNames);
                if (HasField(static_cast<int>(i), name)) continue;
                Type type = Pick(kFieldTypes);
                if (type.kind == Kind::Class) type.index = static_cast<int>(Below(count));
                if (type.kind == Kind::Interface) type.index = static_cast<int>(Below(kInterfaces.size()));
                classes_.back().fields.push_back({name, type});
            }
            for (int interface = 0; interface < static_cast<int>(kInterfaces.size()); ++interface) {
                if (OneIn(2)) classes_.back().interfaces.push_back(interface);
            }
        }
    }

    Type AnyObjectType() {
        switch (Below(8)) {
        case 0: return {Kind::Object};
        case 1: return {Kind::Variant};
        case 2: return {Kind::Interface, static_cast<int>(Below(kInterfaces.size()))};
        default: return {Kind::Class, static_cast<int>(Below(classes_.size()))};
        }
    }

    Type AnyParameterType() {
        switch (Below(10)) {
        case 0: return {Kind::Integer};
        case 1: return {Kind::String};
        case 2: return {Kind::Class, static_cast<int>(Below(classes_.size())), true};
        default: return AnyObjectType();
        }
    }

    // Half the time the type of a routine's parameter, which a variable of exactly that type may be passed to ByRef.
    Type AnyVariableType() { return OneIn(2) ? Pick(Pick(routines_).parameters).type : AnyParameterType(); }

    void DrawRoutines() {
        size_t count = 2 + Below(4);
        for (size_t i = 0; i < count; ++i) {
            Routine routine;
            routine.inModule = OneIn(3);
            routine.name = (routine.inModule ? "Inner" : "Outer") + std::to_string(i);
            size_t parameters = 1 + Below(2);
            for (size_t j = 0; j < parameters; ++j) {
                // ByRef objects come often, for they are what is passed on, and so do the types of earlier routines.
                Type type =
                    i > 0 && OneIn(2) ? Pick(Pick(std::span(routines_).first(i)).parameters).type : AnyParameterType();
                routine.parameters.push_back({"p" + std::to_string(j), type, Below(5) < 3, ties_++});
            }
            if (OneIn(2)) routine.result = AnyObjectType();
            routines_.push_back(routine);
        }
    }

    // Names and types

    std::string NameOf(Type type) const {
        switch (type.kind) {
        case Kind::Integer: return "Integer";
        case Kind::Double: return "Double";
        case Kind::String: return "String";
        case Kind::Boolean: return "Boolean";
        case Kind::Color: return "Color";
        case Kind::Variant: return "Variant";
        case Kind::Object: return "Object";
        case Kind::Class: return ClassName(type.index);
        case Kind::Interface: return kInterfaces[type.index];
        }
        return {};
    }

    static std::string ClassName(int c) { return "C" + std::to_string(c); }

    bool IsObject(Type type) const {
        return !type.isArray && (type.kind == Kind::Class || type.kind == Kind::Interface || type.kind == Kind::Object);
    }

    // Whether a value of the type `from` may be put where `to` is declared, with no cast.
    bool Takes(Type to, Type from) const {
        if (to.isArray || from.isArray) return to == from;
        switch (to.kind) {
        case Kind::Variant: return true;
        case Kind::Object: return IsObject(from);
        case Kind::Class: return from.kind == Kind::Class && Inherits(from.index, to.index);
        case Kind::Interface: return (from.kind == Kind::Class && Implements(from.index, to.index)) || from == to;
        default: return from == to;
        }
    }

    static Piece Text(std::string text) {
        Piece piece;
        piece.text = std::move(text);
        return piece;
    }

    static Piece TypeIn(Piece::Role role, Type type) {
        Piece piece;
        piece.role = role;
        piece.type = type;
        return piece;
    }

    // Writing the program

    void Line(int depth, Run run) {
        Run& line = lines_.emplace_back();
        line.push_back(Text(std::string(2 * depth, ' ')));
        for (Piece& piece : run) line.push_back(std::move(piece));
    }

    void Line(int depth, std::string text) { Line(depth, Run{Text(std::move(text))}); }

    void Declare(int depth, const std::string& name, Type type) {
        Line(depth, {Text("Dim " + name + (type.isArray ? "(2)" : "") + " As "), TypeIn(Piece::Role::Declared, type)});
    }

    void WriteProgram() {
        for (size_t i = 0; i < kInterfaces.size(); ++i) WriteInterface(static_cast<int>(i));
        bool moduleFirst = OneIn(2);
        if (moduleFirst) WriteModule();
        for (size_t c = 0; c < classes_.size(); ++c) {
            if (!classes_[c].inModule) WriteClass(0, static_cast<int>(c));
        }
        if (!moduleFirst) WriteModule();

        for (int i = 0; i < 3; ++i) {
            Type type = AnyVariableType();
            std::string name = "g" + std::to_string(i);
            Declare(0, name, type);
            globals_.push_back({name, type, true});
        }
        for (size_t r = 0; r < routines_.size(); ++r) {
            if (!routines_[r].inModule) WriteRoutine(0, static_cast<int>(r));
        }
        WriteSteps();
    }

    void WriteInterface(int i) {
        Line(0, std::string("Interface ") + kInterfaces[i]);
        Line(1, i == 0 ? "Function Tell() As String" : "Function Count() As Integer");
        Line(0, "End Interface");
    }

    void WriteModule() {
        Line(0, "Module Parts");
        for (size_t c = 0; c < classes_.size(); ++c) {
            if (classes_[c].inModule) WriteClass(1, static_cast<int>(c));
        }
        for (size_t r = 0; r < routines_.size(); ++r) {
            if (routines_[r].inModule) WriteRoutine(1, static_cast<int>(r));
        }
        Line(0, "End Module");
    }

    // Every object fills its fields when it is made, and tells and counts them.
    void WriteClass(int depth, int c) {
        const Class& info = classes_[c];
        Line(depth, "Class " + ClassName(c));
        if (info.parent >= 0) {
            Line(depth + 1, {Text("Inherits "), TypeIn(Piece::Role::Parent, {Kind::Class, info.parent})});
        }
        for (int interface : info.interfaces) Line(depth + 1, std::string("Implements ") + kInterfaces[interface]);
        for (const Field& field : info.fields) Declare(depth + 1, field.name, field.type);

        Line(depth + 1, "Sub " + ClassName(c) + "()");
        Line(depth + 2, "Fill");
        Line(depth + 1, "End Sub");

        Line(depth + 1, "Sub Fill()");
        if (info.parent >= 0) Line(depth + 2, "Super.Fill");
        for (const Field& field : info.fields) WriteFill(depth + 2, c, field);
        Line(depth + 1, "End Sub");

        std::string told = "\"" + ClassName(c) + "\"";
        std::string counted = std::to_string(c);
        for (const Field& field : info.fields) {
            if (field.type == Type{Kind::String}) told += " + " + field.name;
            if (field.type == Type{Kind::Integer} || field.type == Type{Kind::Double})
                told += " + Str(" + field.name + ")";
            if (field.type == Type{Kind::String, -1, true}) told += " + " + field.name + "(1)";
            if (field.type == Type{Kind::Integer}) counted += " + " + field.name;
            if (field.type == Type{Kind::Integer, -1, true}) counted += " + " + field.name + "(1)";
            if (field.type == Type{Kind::Variant}) counted += " + VarType(" + field.name + ")";
        }
        if (info.parent >= 0) told += " + Super.Tell";
        Line(depth + 1, "Function Tell() As String");
        Line(depth + 2, "Return " + told);
        Line(depth + 1, "End Function");
        Line(depth + 1, "Function Count() As Integer");
        Line(depth + 2, "Return " + counted);
        Line(depth + 1, "End Function");
        Line(depth, "End Class");
    }

    void WriteFill(int depth, int c, const Field& field) {
        const std::string& name = field.name;
        if (field.type.isArray) {
            Line(depth, name + "(1) = " + (field.type.kind == Kind::String ? "\"element\"" : "1234567"));
            return;
        }
        switch (field.type.kind) {
        case Kind::Integer: return Line(depth, name + " = 1234567");
        case Kind::Double: return Line(depth, name + " = 1.5e300");
        case Kind::String: return Line(depth, name + " = \"filled\"");
        case Kind::Boolean: return Line(depth, name + " = True");
        case Kind::Color: return Line(depth, name + " = &c102030");
        case Kind::Variant: return Line(depth, name + " = " + (OneIn(2) ? "\"seven\"" : "7"));
        default:
            // A new object here would make another for ever.
            if (Takes(field.type, {Kind::Class, c})) Line(depth, name + " = Self");
        }
    }

    // Each routine reaches only those drawn before it, and so never recurs.
    void WriteRoutine(int depth, int r) {
        const Routine& routine = routines_[r];
        Run head = {Text((routine.result ? "Function " : "Sub ") + routine.name + "(")};
        for (size_t i = 0; i < routine.parameters.size(); ++i) {
            const Parameter& parameter = routine.parameters[i];
            if (i > 0) head.push_back(Text(", "));
            Piece piece = TypeIn(Piece::Role::Parameter, parameter.type);
            piece.name = parameter.name + (parameter.type.isArray ? "()" : "");
            piece.byRef = parameter.byRef;
            piece.tie = parameter.tie;
            head.push_back(piece);
        }
        head.push_back(Text(")"));
        if (routine.result) {
            head.push_back(Text(" As "));
            head.push_back(TypeIn(Piece::Role::Declared, *routine.result));
        }
        Line(depth, head);

        std::vector<Value> scope = routine.inModule ? std::vector<Value>() : globals_;
        for (const Parameter& parameter : routine.parameters)
            scope.push_back({parameter.name, parameter.type, true, parameter.byRef});
        WriteBody(depth + 1, scope, r, routine.inModule);
        for (const Piece& piece : head) {
            if (piece.role == Piece::Role::Parameter) WriteReplace(depth + 1, piece);
        }
        if (routine.result) Line(depth + 1, Join({Text("Return ")}, ValueOf(*routine.result, scope)));
        Line(depth, "Exception failure");
        Line(depth, std::string("End ") + (routine.result ? "Function" : "Sub"));
    }

    // Now and then a new object left in a parameter of a class, which a ByRef one hands back to the caller. Its class
    // stays one that the parameter's takes, whichever that becomes.
    void WriteReplace(int depth, const Piece& parameter) {
        if (parameter.type.kind != Kind::Class || parameter.type.isArray || OneIn(2)) return;
        Run made = NewOf(parameter.type);
        made.back().tie = parameter.tie;
        Line(depth, Join({Text(parameter.name + " = ")}, made));
    }

    // The top level calls each step in turn, and a step that fails does not keep the next from running.
    void WriteSteps() {
        Line(0, "Sub Start()");
        for (const Value& global : globals_) {
            if (global.type.kind == Kind::Class && !global.type.isArray) {
                Line(1, {Text(global.text + " = New "), TypeIn(Piece::Role::Made, global.type)});
            }
        }
        Line(0, "End Sub");
        size_t steps = 1 + Below(3);
        for (size_t i = 0; i < steps; ++i) {
            Line(0, "Sub Step" + std::to_string(i) + "()");
            WriteBody(1, globals_, static_cast<int>(routines_.size()), false);
            Line(0, "Exception failure");
            Line(0, "End Sub");
        }
        Line(0, "Start");
        for (size_t i = 0; i < steps; ++i) Line(0, "Step" + std::to_string(i));
    }

    static Run Join(Run first, const Run& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    // Locals of every kind that a statement may want, and statements over them and the scope.
    void WriteBody(int depth, std::vector<Value> scope, int below, bool inModule) {
        size_t localCount = 1 + Below(2);
        for (size_t i = 0; i < localCount; ++i) {
            Type type = AnyVariableType();
            std::string name = "v" + std::to_string(i);
            Declare(depth, name, type);
            scope.push_back({name, type, true});
        }
        Line(depth, "Dim told As String");
        Line(depth, "Dim counted As Integer");

        size_t statements = 2 + Below(5);
        for (size_t i = 0; i < statements; ++i) WriteStatement(depth, scope, below, inModule);
    }

    // The fields and elements of the values in scope, one step deep.
    std::vector<Value> Reach(const std::vector<Value>& scope) const {
        std::vector<Value> reach = scope;
        for (const Value& value : scope) {
            if (value.type.isArray) {
                reach.push_back({value.text + "(1)", {value.type.kind, value.type.index}});
                continue;
            }
            if (value.type.kind != Kind::Class) continue;
            for (int c = value.type.index; c >= 0; c = classes_[c].parent) {
                for (const Field& field : classes_[c].fields)
                    reach.push_back({value.text + "." + field.name, field.type});
            }
        }
        return reach;
    }

    void WriteStatement(int depth, const std::vector<Value>& scope, int below, bool inModule) {
        std::vector<Value> reach = Reach(scope);
        const Value& target = OneIn(2) ? Pick(scope) : Pick(reach);
        switch (Below(7)) {
        case 0:
        case 1:
            if (target.type.isArray) return WriteUse(depth, target);
            return Line(depth, Join({Text(target.text + " = ")}, ValueOf(target.type, scope)));
        case 2: return WriteCall(depth, scope, below, inModule);
        case 3: return WriteCall(depth, scope, below, inModule);
        case 4: return WriteUse(depth, target);
        case 5: return WriteTest(depth, reach);
        default:
            if (!target.type.isArray)
                return Line(depth, Join({Text(target.text + " = ")}, ValueOf(target.type, scope)));
            return Line(depth,
                        Join({Text(target.text + ".Append ")}, ValueOf({target.type.kind, target.type.index}, scope)));
        }
    }

    // A method called, or a field read, through the value as it is declared.
    void WriteUse(int depth, const Value& value) {
        const Type& type = value.type;
        if (type.isArray) return Line(depth, "counted = Ubound(" + value.text + ")");
        if (type.kind == Kind::Class || (type.kind == Kind::Interface && type.index == 0)) {
            Line(depth, "told = " + value.text + ".Tell");
        }
        if (type.kind == Kind::Class || (type.kind == Kind::Interface && type.index == 1)) {
            Line(depth, "counted = " + value.text + ".Count");
        }
        if (type.kind == Kind::Class) WriteRead(depth, value);
        if (type.kind == Kind::Object || type.kind == Kind::Variant) {
            int interface = static_cast<int>(Below(kInterfaces.size()));
            Type cast = {Kind::Interface, interface};
            Line(depth, {Text(interface == 0 ? "told = " : "counted = "), TypeIn(Piece::Role::Cast, cast),
                         Text("(" + value.text + (interface == 0 ? ").Tell" : ").Count"))});
        }
        if (type == Type{Kind::Variant}) Line(depth, "counted = VarType(" + value.text + ")");
    }

    // A field read straight, where a call of a method would go to the object's own class.
    void WriteRead(int depth, const Value& value) {
        std::vector<const Field*> fields;
        for (int c = value.type.index; c >= 0; c = classes_[c].parent) {
            for (const Field& field : classes_[c].fields) fields.push_back(&field);
        }
        if (fields.empty()) return;
        const Field& field = *Pick(fields);
        std::string read = value.text + "." + field.name;
        if (field.type.isArray) return Line(depth, "counted = Ubound(" + read + ")");
        switch (field.type.kind) {
        case Kind::Integer: return Line(depth, "counted = " + read);
        case Kind::Double: return Line(depth, "told = Str(" + read + ")");
        case Kind::String: return Line(depth, "told = " + read + " + \"!\"");
        case Kind::Boolean: return Line(depth, "If " + read + " Then counted = 1");
        case Kind::Color: return Line(depth, "counted = " + read + ".Red");
        case Kind::Variant: return Line(depth, "counted = VarType(" + read + ")");
        case Kind::Object: return Line(depth, "If " + read + " IsA Teller Then told = Teller(" + read + ").Tell");
        case Kind::Class: return Line(depth, "told = " + read + ".Tell");
        case Kind::Interface:
            return Line(depth, field.type.index == 0 ? "told = " + read + ".Tell" : "counted = " + read + ".Count");
        }
    }

    // Puts an object that passes a test into a variable of the class tested.
    void WriteTest(int depth, const std::vector<Value>& reach) {
        std::vector<const Value*> objects, targets;
        for (const Value& value : reach) {
            if (IsObject(value.type) || value.type == Type{Kind::Variant}) objects.push_back(&value);
            if (value.type.kind == Kind::Class && !value.type.isArray) targets.push_back(&value);
        }
        if (objects.empty() || targets.empty()) return;
        const Value& object = *Pick(objects);
        const Value& target = *Pick(targets);
        Line(depth, {Text("If " + object.text + " IsA "), TypeIn(Piece::Role::Cast, target.type),
                     Text(" Then " + target.text + " = "), TypeIn(Piece::Role::Cast, target.type),
                     Text("(" + object.text + ")")});
    }

    // The steps call only the routines that no routine calls, so that one which is called gets what its callers pass
    // on, often a reference of their own.
    std::vector<int> Callable(int below, bool inModule) const {
        const bool isStep = below == static_cast<int>(routines_.size());
        std::vector<int> found;
        for (int r = 0; r < below && r < static_cast<int>(routines_.size()); ++r) {
            if (isStep && routines_[r].called) continue;
            if (!inModule || routines_[r].inModule) found.push_back(r);
        }
        return found;
    }

    // Adds to `passed` the variables given, each with the index of its parameter.
    Run Arguments(const Routine& routine, const std::vector<Value>& scope,
                  std::vector<std::pair<size_t, Value>>& passed) {
        Run run;
        for (size_t i = 0; i < routine.parameters.size(); ++i) {
            const Parameter& parameter = routine.parameters[i];
            if (i > 0) run.push_back(Text(", "));
            if (!parameter.byRef && !parameter.type.isArray) {
                run = Join(std::move(run), ValueOf(parameter.type, scope));
                continue;
            }
            // A reference passed on comes first, for a change to the parameter's type may let the routine store there
            // what the caller's own variable cannot hold.
            std::vector<const Value*> variables, references;
            for (const Value& value : scope) {
                if (!value.isVariable || value.type != parameter.type) continue;
                variables.push_back(&value);
                if (value.isReference) references.push_back(&value);
            }
            if (variables.empty()) return {};
            const Value& variable = *Pick(!references.empty() && !OneIn(3) ? references : variables);
            run.push_back(Text(variable.text));
            passed.emplace_back(i, variable);
        }
        return run;
    }

    // A call of a routine that the scope has arguments for, where there is one, so that references are passed on
    // through chains of routines. What the routine leaves in an object passed ByRef is read at once as the caller's
    // own class.
    void WriteCall(int depth, const std::vector<Value>& scope, int below, bool inModule) {
        std::vector<int> callable = Callable(below, inModule);
        Run arguments;
        std::vector<std::pair<size_t, Value>> passed;
        int r = -1;
        while (arguments.empty() && !callable.empty()) {
            size_t i = Below(callable.size());
            r = callable[i];
            callable.erase(callable.begin() + i);
            passed.clear();
            arguments = Arguments(routines_[r], scope, passed);
        }
        if (arguments.empty()) return;
        Routine& routine = routines_[r];
        if (!routine.result) {
            Line(depth, Join({Text(routine.name + " ")}, arguments));
        } else {
            const std::vector<Value> reach = Reach(scope);
            std::vector<const Value*> targets;
            for (const Value& value : reach) {
                if (!value.type.isArray && Takes(value.type, *routine.result)) targets.push_back(&value);
            }
            if (targets.empty()) return;
            Line(depth, Join(Join({Text(Pick(targets)->text + " = " + routine.name + "(")}, arguments), {Text(")")}));
        }
        if (below < static_cast<int>(routines_.size())) routine.called = true;
        for (const auto& [i, value] : passed) {
            ++(value.isReference ? routine.parameters[i].references : routine.parameters[i].variables);
            if (value.type.kind == Kind::Class && !value.type.isArray) WriteRead(depth, value);
        }
    }

    // A value of the type: one in scope that fits, a new object, a cast, a result or a constant.
    Run ValueOf(Type type, const std::vector<Value>& scope) {
        const std::vector<Value> reach = Reach(scope);
        std::vector<const Value*> fitting;
        for (const Value& value : reach) {
            if (Takes(type, value.type)) fitting.push_back(&value);
        }
        if (!fitting.empty() && (Below(3) < 2 || type.isArray)) return {Text(Pick(fitting)->text)};

        switch (type.kind) {
        case Kind::Integer: return {Text(OneIn(2) ? "7" : "-1")};
        case Kind::Double: return {Text("2.5")};
        case Kind::String: return {Text("\"word\"")};
        case Kind::Boolean: return {Text("True")};
        case Kind::Color: return {Text("&c405060")};
        case Kind::Variant: return OneIn(2) ? Run{Text("3")} : NewOf({Kind::Object});
        case Kind::Object: return OneIn(3) ? Run{Text("Nil")} : NewOf(type);
        default: break;
        }
        if (OneIn(3)) {
            std::vector<const Value*> sources;
            for (const Value& value : reach) {
                if (IsObject(value.type) || value.type == Type{Kind::Variant}) sources.push_back(&value);
            }
            if (!sources.empty()) return {TypeIn(Piece::Role::Cast, type), Text("(" + Pick(sources)->text + ")")};
        }
        return NewOf(type);
    }

    // The classes of the objects that a value of the type may hold.
    std::vector<int> Fitting(Type type) const {
        std::vector<int> fitting;
        for (int c = 0; c < static_cast<int>(classes_.size()); ++c) {
            if (type.kind == Kind::Object || Takes(type, {Kind::Class, c})) fitting.push_back(c);
        }
        return fitting;
    }

    // A new object of the class or of one below it; for an interface, of a class that implements it.
    Run NewOf(Type type) {
        std::vector<int> fitting = Fitting(type);
        if (fitting.empty()) return {Text("Nil")};
        return {Text("New "), TypeIn(Piece::Role::Made, {Kind::Class, Pick(fitting)})};
    }

    // The changes

    std::vector<Piece*> Pieces(auto test) {
        std::vector<Piece*> found;
        for (Run& line : lines_) {
            for (Piece& piece : line) {
                if (piece.role != Piece::Role::Text && test(piece)) found.push_back(&piece);
            }
        }
        return found;
    }

    void Change() {
        switch (Below(10)) {
        case 0:
        case 1:
        case 2: return SwapClass();
        case 3:
        case 4: return FlipMode();
        case 5:
        case 6:
        case 7: return MoveAlongChain();
        case 8: return WidenPassedOn();
        default: return RenameModuleClass();
        }
    }

    std::string AnyObjectTypeName() {
        Type type = AnyObjectType();
        return NameOf(type);
    }

    void SwapClass() {
        std::vector<Piece*> found =
            Pieces([&](const Piece& piece) { return IsObject(piece.type) || piece.type.kind == Kind::Variant; });
        if (found.empty()) return;
        Pick(found)->text = AnyObjectTypeName();
    }

    void FlipMode() {
        std::vector<Piece*> found = Pieces([](const Piece& piece) { return piece.role == Piece::Role::Parameter; });
        if (found.empty()) return;
        Piece& piece = *Pick(found);
        piece.byRef = !piece.byRef;
    }

    // A parameter's class, or another declared one, for its superclass or one of its subclasses.
    void MoveAlongChain() {
        std::vector<Piece*> found = Pieces([&](const Piece& piece) {
            return piece.type.kind == Kind::Class && (piece.role == Piece::Role::Parameter || Below(3) == 0);
        });
        if (found.empty()) return;
        Piece& piece = *Pick(found);
        int c = piece.type.index;
        std::vector<int> along;
        if (classes_[c].parent >= 0) along.push_back(classes_[c].parent);
        for (int d = 0; d < static_cast<int>(classes_.size()); ++d) {
            if (classes_[d].parent == c) along.push_back(d);
        }
        if (along.empty()) return;
        int to = Pick(along);
        piece.text = ClassName(to);

        // The objects left in a parameter follow its class.
        if (piece.role != Piece::Role::Parameter) return;
        for (Piece* made : MadeFor(piece)) made->text = ClassName(Pick(Fitting({Kind::Class, to})));
    }

    std::vector<Piece*> MadeFor(const Piece& parameter) {
        return Pieces(
            [&](const Piece& piece) { return piece.role == Piece::Role::Made && piece.tie == parameter.tie; });
    }

    const Parameter& ParameterOf(const Piece& piece) const {
        for (const Routine& routine : routines_) {
            for (const Parameter& parameter : routine.parameters) {
                if (parameter.tie == piece.tie) return parameter;
            }
        }
        return routines_[0].parameters[0];
    }

    // A ByRef parameter that only ever gets references passed on, and has objects stored through it, goes to its
    // superclass, and those objects to classes of the new one's that the old one does not take: of a sibling, or the
    // superclass itself. A caller's variable of the old class cannot hold them.
    void WidenPassedOn() {
        std::vector<Piece*> found = Pieces([&](const Piece& piece) {
            if (piece.role != Piece::Role::Parameter || !piece.byRef || piece.type.kind != Kind::Class) return false;
            const Parameter& parameter = ParameterOf(piece);
            return !piece.type.isArray && classes_[piece.type.index].parent >= 0 && parameter.references > 0 &&
                   parameter.variables == 0 && !MadeFor(piece).empty();
        });
        if (found.empty()) return;
        Piece& piece = *Pick(found);
        const int from = piece.type.index;
        const int to = classes_[from].parent;
        piece.text = ClassName(to);

        std::vector<int> others;
        for (int c : Fitting({Kind::Class, to})) {
            if (!Inherits(c, from)) others.push_back(c);
        }
        for (Piece* made : MadeFor(piece)) made->text = ClassName(Pick(others));
    }

    // A class of the module takes the name of one at the top level, and every use of the name goes with it.
    void RenameModuleClass() {
        std::vector<int> inModule, outside;
        for (int c = 0; c < static_cast<int>(classes_.size()); ++c)
            (classes_[c].inModule ? inModule : outside).push_back(c);
        if (inModule.empty() || outside.empty()) return;
        renamed_.emplace_back(ClassName(Pick(inModule)), ClassName(Pick(outside)));
    }

    std::string Print() const {
        std::string source;
        for (const Run& line : lines_) {
            for (const Piece& piece : line) {
                std::string type = piece.text.empty() ? NameOf(piece.type) : piece.text;
                if (piece.role == Piece::Role::Text)
                    source += piece.text;
                else if (piece.role == Piece::Role::Parameter)
                    source += ModeOf(piece) + piece.name + " As " + type;
                else
                    source += type;
            }
            source += '\n';
        }
        for (const auto& [from, to] : renamed_) source = Renamed(source, from, to);
        return source;
    }

    // An array is never written ByVal, although it is passed so.
    static std::string ModeOf(const Piece& parameter) {
        if (parameter.byRef) return "ByRef ";
        return parameter.type.isArray ? "" : "ByVal ";
    }

    static bool IsWordByte(char byte) { return std::isalnum(static_cast<uint8_t>(byte)) || byte == '_'; }

    static std::string Renamed(const std::string& source, const std::string& from, const std::string& to) {
        std::string result;
        size_t at = 0;
        while (at < source.size()) {
            bool starts = (at == 0 || !IsWordByte(source[at - 1])) && source.compare(at, from.size(), from) == 0 &&
                          (at + from.size() == source.size() || !IsWordByte(source[at + from.size()]));
            if (!starts) {
                result += source[at++];
                continue;
            }
            result += to;
            at += from.size();
        }
        return result;
    }

    std::minstd_rand random_;
    std::vector<Class> classes_;
    std::vector<Routine> routines_;
    std::vector<Value> globals_;
    std::vector<Run> lines_;
    int ties_ = 0;
    std::vector<std::pair<std::string, std::string>> renamed_;
};

// Neighbouring seeds would otherwise begin with related draws.
uint32_t Scramble(uint32_t seed) {
    uint32_t scrambled;
    std::seed_seq({seed}).generate(&scrambled, &scrambled + 1);
    return scrambled;
}

}  // namespace

std::string SoundTypedProgram(uint32_t seed) { return Generator(Scramble(seed)).Sound(); }

std::string TypedProgram(uint32_t seed) { return Generator(Scramble(seed)).Changed(); }

}  // namespace qz::test
