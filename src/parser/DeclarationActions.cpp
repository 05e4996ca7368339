// The actions of the program as a whole and of everything that declares: routines, Dim, Const, Declare and the blocks.
#include "frontend/model/ParserError.h"
#include "frontend/model/SymbolUtilities.h"
#include "parser/Actions.h"
#include "parser/ExternalDeclarations.h"
#include "parser/Grammar.h"
#include "parser/Modules.h"
#include "parser/ProgramBody.h"
#include "parser/Variables.h"
#include "translate/classes/ClassMembers.h"
#include "translate/classes/Classes.h"
#include "translate/expressions/Arrays.h"
#include "translate/expressions/Operators.h"
#include "translate/routines/Exceptions.h"
#include "translate/routines/Functions.h"

namespace qz {
namespace {

using grammar::Rule;

constexpr int32_t kBoundOfEmptyArray = -1;

// Gives the scope's number.
Value OpenScope(ScopeKind kind) { return NewIntegerConstant(PushScope(kind)); }

Value CloseScope() {
    PopScope();
    return nullptr;
}

Value OpenRoutine() {
    Value scope = OpenScope(ScopeKind::Routine);
    DeclareSelfLocal();
    return scope;
}

Value Marked(const char* marker, const Value& parameter) { return AppendToCode(NewIdentifier(marker), parameter); }

Value DeclareAs(const Value& name, const DataType& type) {
    name->SetType(type);
    return DeclareLocal(name);
}

std::optional<Value> ReduceRoutine(int rule, RuleValues v) {
    switch (rule) {
    case Rule("subroutine_scope_start"):
    case Rule("function_scope_start"): return OpenRoutine();
    case Rule("subroutine_header_end"): DeclareRoutineHeader(v[2], v[5], nullptr, v[7]); return nullptr;
    case Rule("function_header_end"): DeclareRoutineHeader(v[2], v[5], v[8], v[9]); return nullptr;
    case Rule("subroutine_definition"): return DefineRoutine(v[3], v[5], v[10]);
    case Rule("function_definition"): return DefineRoutine(v[3], v[5], v[12]);
    case Rule("handles_clause_opt: Handles Event"): return NewBaseValue();  // only its presence counts
    case Rule("routine_statements: routine_statements routine_statement"): return AppendValues(v[1], v[2]);
    case Rule("routine_body"): return AppendValues(AppendValues(v[1], v[2]), v[3]);

    case Rule("parameter_name: Me"): return ParameterNameMe();
    case Rule("value_parameter"): return DeclareParameter(v[1], v[3], v[4]);
    case Rule("byval_parameter"): return DeclareParameter(v[2], v[4], v[5]);
    case Rule("default_value_opt: '=' constant_literal"): return v[2];
    case Rule("assigns_parameter: Assigns parameter_name ..."):
        return Marked(kAssignsMarker, DeclareParameter(v[2], v[4]));
    case Rule("assigns_parameter: Assigns array_parameter"): return Marked(kAssignsMarker, v[2]);
    case Rule("extends_parameter: Extends parameter_name ..."):
        return Marked(kExtendsMarker, DeclareParameter(v[2], v[4]));
    case Rule("extends_parameter: ByRef Extends ..."):
    case Rule("extends_parameter: Extends ByRef ..."): return Marked(kExtendsMarker, DeclareByRefParameter(v[3], v[5]));
    case Rule("byref_parameter: ByRef parameter_name ..."): return DeclareByRefParameter(v[2], v[4]);
    case Rule("byref_parameter: ByRef array_parameter"): return v[2];
    case Rule("array_parameter"): return DeclareArrayParameter(v[1], v[5]);
    case Rule("parameter_list: parameter_list ',' parameter"): return AppendToCode(v[1], v[3]);

    case Rule("exception_handlers: exception_handlers exception_handler"): return AppendValues(v[1], v[2]);
    case Rule("handler_variable_start"): return DeclareAs(v[2], DataType(kRuntimeExceptionClassName));
    case Rule("typed_handler_variable_start"): return DeclareAs(v[2], v[4]->GetType());
    case Rule("exception_handler: exception_keyword EOL ..."): return TranslateExceptionHandler(v[3], nullptr, nullptr);
    case Rule("exception_handler: exception_keyword IDENTIFIER EOL ..."):
        return TranslateExceptionHandler(v[5], v[4], nullptr);
    case Rule("exception_handler: exception_keyword IDENTIFIER As ..."):
        return TranslateExceptionHandler(v[7], v[6], v[4]);
    case Rule("finally_block"): return v[3];
    default: return std::nullopt;
    }
}

std::optional<Value> ReduceVariable(int rule, RuleValues v) {
    switch (rule) {
    case Rule("builtin_type: Integer"): return ParserBuiltinTypeName("Integer", TypeKind::Integer);
    case Rule("builtin_type: String"): return ParserBuiltinTypeName("String", TypeKind::String);
    case Rule("builtin_type: Single"): return ParserBuiltinTypeName("Single", TypeKind::Single);
    case Rule("builtin_type: Double"): return ParserBuiltinTypeName("Double", TypeKind::Double);
    case Rule("builtin_type: Boolean"): return ParserBuiltinTypeName("Boolean", TypeKind::Boolean);
    case Rule("builtin_type: Color"): return ParserBuiltinTypeName("Color", TypeKind::Color);
    case Rule("builtin_type: Object"): return ParserBuiltinTypeName("Object", TypeKind::Object);
    case Rule("type_name: IDENTIFIER"): return ParserClassTypeName(v[1]);
    case Rule("name: reserved_name"): return ParserBogusIdentifier();

    case Rule("declaration_statement: Dim ..."): return v[2];
    case Rule("dim_group_list: dim_group_list ',' dim_group"): return AppendToCode(v[1], v[3]);
    case Rule("dim_group"): return ParserDimGroup(v[1], v[3]);
    case Rule("dim_name_list: dim_name_list ',' dim_name"): return AppendToList(v[1], v[3]);
    case Rule("dim_name"): return AppendToList(v[1], v[2]);
    case Rule("dim_bounds_clause_opt: '(' dim_bounds_opt ')'"): return v[2];
    case Rule("dim_bounds_opt:"): return NewIntegerConstant(kBoundOfEmptyArray);
    case Rule("dim_bounds_opt: expression_list"): return ParserDimBounds(v[1]);

    case Rule("declaration_statement: Const ..."): ParserConstStatement(v[2], v[4]); return nullptr;
    case Rule("constant_literal: '-' INTEGER_LITERAL"):
    case Rule("constant_literal: '-' FLOAT_LITERAL"): return TranslateNegate(v[2]);
    case Rule("constant_literal: IDENTIFIER"): return LookupSymbol(v[1]);
    case Rule("constant_literal: Nil"): return NewConstant(NilConstantValue, TypeKind::Object);
    default: return std::nullopt;
    }
}

std::optional<Value> ReduceDeclare(int rule, RuleValues v) {
    switch (rule) {
    case Rule("declare_subroutine_scope_start"):
    case Rule("declare_function_scope_start"): return OpenScope(ScopeKind::Routine);
    case Rule("declare_statement: Sub ..."):
        ParserDeclareStatement(v[2], v[5], v[6], v[7], nullptr);
        return CloseScope();
    case Rule("declare_statement: Function ..."):
        ParserDeclareStatement(v[2], v[5], v[6], v[7], v[8]);
        return CloseScope();
    case Rule("library_name: IDENTIFIER"): return ParserDeclareArgument(v[1]);
    case Rule("alias_clause_opt: IDENTIFIER STRING_LITERAL"): return ParserAliasClause(v[1], v[2]);
    case Rule("declare_parameters_opt: '(' declare_parameter_list ')'"): return v[2];
    case Rule("declare_parameter_list: declare_parameter_list ',' ..."): return AppendToList(v[1], v[3]);
    case Rule("declare_parameter: parameter_name ..."): return DeclareParameter(v[1], v[3]);
    case Rule("declare_parameter: ByVal ..."): return DeclareParameter(v[2], v[4]);
    case Rule("declare_parameter: ByRef ..."): return DeclareByRefParameter(v[2], v[4]);
    case Rule("declare_parameter_type: IDENTIFIER"): return DeclareParameterType(v[1]);
    case Rule("declare_return_clause_opt:"): ReportErrorAtCurrentLine(CompileError::MissingReturnType); return nullptr;
    case Rule("declare_return_clause_opt: As declare_return_type"): return v[2];
    case Rule("declare_return_type: IDENTIFIER"): return DeclareReturnType(v[1]);
    default: return std::nullopt;
    }
}

// Visibility, and all else that describes a member, is the miner's business.
std::optional<Value> ReduceBlock(int rule, RuleValues v) {
    using grammar::kLeftSide;
    if (kLeftSide[rule] == kLeftSide[Rule("top_declaration: class_definition")]) return ParserTopDeclaration(v[1]);
    switch (rule) {
    case Rule("program"): ParserProgramBody(v[1], v[2]); return nullptr;
    case Rule("top_declarations: top_declarations top_declaration"):
    case Rule("class_members: class_members class_member"):
    case Rule("module_members: module_members module_member"): return AppendToList(v[1], v[2]);
    case Rule("member_subroutine"):
    case Rule("member_function"):
    case Rule("module_member: visibility_opt class_definition"): return v[2];
    case Rule("field_declaration"): return v[3];

    case Rule("class_start"): return BeginClass(v[2]);
    case Rule("class_definition"): return EndClass(v[2], v[5]);
    case Rule("inherits_clause: Inherits IDENTIFIER EOL"): TranslateInherits(v[2]); return nullptr;
    case Rule("inherits_clause: Inherits Object EOL"): return nullptr;
    case Rule("implements_clause"): return TranslateImplements(v[2]);

    // The parameters of an event or an interface method get a scope only so that their names are checked.
    case Rule("event_scope_start"):
    case Rule("interface_subroutine_scope_start"):
    case Rule("interface_function_scope_start"): return OpenScope(ScopeKind::Routine);
    case Rule("event_declaration"): DeclareEvent(v[4]); return CloseScope();
    case Rule("interface_subroutine"):
    case Rule("interface_function"): return CloseScope();
    case Rule("interface_start"): return OpenScope(ScopeKind::Class);
    case Rule("interface_definition"): return EndInterface(v[2]);

    case Rule("module_start"): ParserModuleStart(v[2]); return nullptr;
    case Rule("module_definition"): ParserModuleEnd(); return v[5];
    default: return std::nullopt;
    }
}

constinit FirstReducer<4> reduceDeclaration({ReduceRoutine, ReduceVariable, ReduceDeclare, ReduceBlock});

}  // namespace

std::optional<Value> ReduceDeclaration(int rule, RuleValues v) { return reduceDeclaration(rule, v); }

}  // namespace qz
