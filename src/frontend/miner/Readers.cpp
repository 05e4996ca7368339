#include "frontend/miner/Readers.h"

#include <optional>
#include <span>

#include "frontend/lexer/Lexer.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SemBase.h"

namespace qz {
namespace {

using Parameters = std::span<const DeclarationRef<ParameterDeclaration>>;

// Moves `token` on to the next one if it is `optional`.
bool Accept(TokenCode& token, TokenCode optional) {
    if (token != optional) return false;
    token = LexerNextToken();
    return true;
}

std::optional<ConstantValue> ReadNumericDefault(TokenCode token, TypeKind kind) {
    double sign = Accept(token, TokenCode::Minus) ? -1 : 1;
    if (token != TokenCode::IntegerLiteral && token != TokenCode::DoubleLiteral) return std::nullopt;

    ConstantValue literal = yylval->GetConstantValue();
    double value = sign * (token == TokenCode::IntegerLiteral ? literal.AsInteger() : literal.AsDouble());
    if (kind == TypeKind::Integer) return ConstantValue::OfInteger(TruncateToInteger(value));
    return kind == TypeKind::Single ? ConstantValue::OfSingle(static_cast<float>(value))
                                    : ConstantValue::OfDouble(value);
}

// Only a literal of the parameter's own sort counts. With anything else the parameter stays required.
std::optional<ConstantValue> MinerReadDefaultValue(TypeKind kind) {
    TokenCode token = LexerNextToken();
    if (kind == TypeKind::Integer || IsFloating(kind)) return ReadNumericDefault(token, kind);
    if (kind == TypeKind::Object && token == TokenCode::Nil) return NilConstantValue;

    bool fits = (kind == TypeKind::Boolean && (token == TokenCode::True || token == TokenCode::False)) ||
                (kind == TypeKind::String && token == TokenCode::StringLiteral);
    return fits ? std::optional(yylval->GetConstantValue()) : std::nullopt;
}

// Reads one parameter, whose words may come in any order, and gives the token that ended it.
TokenCode ReadParameter(MethodDeclaration& method) {
    DeclarationRef<ParameterDeclaration> parameter = NewParameterDeclaration();
    std::optional<DataType> written;  // as the As clause names it
    bool isPresent = false;
    bool isArray = false;
    bool isByRef = false;

    for (;;) {
        TokenCode token = LexerNextToken();
        switch (token) {
        case TokenCode::ByRef: isByRef = true; break;
        case TokenCode::ByVal: isByRef = false; break;
        case TokenCode::Extends: parameter->isExtends = true; break;
        case TokenCode::Assigns: parameter->isAssigns = true; break;
        case TokenCode::Identifier:
            parameter->SetName(yylval->GetText());
            isPresent = true;
            break;
        case TokenCode::LeftParenthesis:
            // An array is passed as it is, even after ByRef. A host may write the parentheses after the type, which
            // no script can, and means an array all the same.
            LexerNextToken();
            isArray = true;
            isByRef = false;
            if (written) parameter->SetType(written->ArrayOf(1));
            break;
        case TokenCode::As:
            written = MinerReadType();
            parameter->SetType(*written);
            if (isArray) parameter->SetType(parameter->GetType().ArrayOf(1));
            if (isByRef) parameter->SetType(parameter->GetType().ReferenceTo());
            isPresent = true;
            break;
        case TokenCode::Equals:
            if (!isPresent) break;
            if (std::optional<ConstantValue> value = MinerReadDefaultValue(parameter->GetType().Kind())) {
                parameter->SetDefaultValue(*value);
                parameter->defaultKind = ParameterDefaultKind::Optional;
            }
            break;
        case TokenCode::Comma:
        case TokenCode::RightParenthesis:
        case TokenCode::EndOfLine:
        case TokenCode::EndOfText:
            if (isPresent) method.AddParameter(parameter);
            return token;
        default: break;
        }
    }
}

// From after the "(" to the ")" or the end of the line.
void MinerReadParameterList(MethodDeclaration& method) {
    while (ReadParameter(method) == TokenCode::Comma) {
    }
}

// Reads "[(parameters)] [As type]", and gives the token after it.
TokenCode ReadSignature(MethodDeclaration& method) {
    TokenCode token = LexerNextToken();
    if (token == TokenCode::LeftParenthesis) {
        MinerReadParameterList(method);
        token = LexerNextToken();
    }
    if (token != TokenCode::As) return token;
    method.SetType(MinerReadType());
    return LexerNextToken();
}

CountedString AppendParameters(CountedString name, Parameters parameters) {
    for (const ParameterDeclaration* parameter : parameters) {
        if (!parameter->GetType().IsNone()) name = NameMangler::AppendParameter(name, parameter->GetType());
        if (parameter->isExtends) name = InsertDollarMark(name);
        if (parameter->isAssigns) name = InsertEqualsMark(name);
    }
    return name;
}

// The types that only a Declare knows were read as the names of classes.
void ResolveDeclareType(TypedDeclaration& declaration, DeclarePosition position) {
    if (declaration.GetType().Kind() != TypeKind::Object) return;
    if (std::optional<TypeKind> kind = FindDeclareType(declaration.GetType().ClassName(), position)) {
        declaration.SetType(*kind);
    }
}

// From after the "(" to its partner or the end of the line. The parser flattens nested lists, so every comma counts.
int ReadDimensionCount() {
    int dimensions = 1;
    for (int depth = 1; depth > 0;) {
        TokenCode token = LexerNextToken();
        if (EndsLine(token)) break;
        if (token == TokenCode::Comma) ++dimensions;
        if (token == TokenCode::LeftParenthesis) ++depth;
        if (token == TokenCode::RightParenthesis) --depth;
    }
    return dimensions;
}

}  // namespace

CountedString MinerReadIdentifier() {
    return LexerNextToken() == TokenCode::Identifier ? yylval->GetText() : CountedString();
}

DataType MinerReadType() {
    switch (LexerNextToken()) {
    case TokenCode::Integer: return TypeKind::Integer;
    case TokenCode::String: return TypeKind::String;
    case TokenCode::Single: return TypeKind::Single;
    case TokenCode::Double: return TypeKind::Double;
    case TokenCode::Boolean: return TypeKind::Boolean;
    case TokenCode::Color: return TypeKind::Color;
    case TokenCode::Object: return TypeKind::Object;
    case TokenCode::Identifier: return DataType(yylval->GetText());
    default: return {};
    }
}

DeclarationRef<MethodDeclaration> MinerReadMethodHeader(ClassDeclaration* owner, const CountedString& moduleName,
                                                        TokenCode* after) {
    DeclarationRef<MethodDeclaration> method = NewMethodDeclaration();
    CountedString writtenName = MinerReadIdentifier();
    if (owner) method->AddParameter(NewParameterDeclaration("self", DataType(owner->GetName())));
    TokenCode token = ReadSignature(*method);
    bool isHandler = owner && token == TokenCode::Handles && LexerNextToken() == TokenCode::Event;
    if (after) *after = isHandler ? LexerNextToken() : token;

    // The parser finds this declaration by building the same name, so the marks must go in in its order: "#" first.
    method->SetGroupKey(isHandler ? InsertHashMark(writtenName) : writtenName);
    CountedString name = owner ? JoinQualifiedName(owner->GetName(), method->GetGroupKey()) : writtenName;
    name = AppendParameters(name, method->Parameters());
    if (!method->GetType().IsNone()) name = NameMangler::SetReturnType(name, method->GetType());
    method->SetName(JoinQualifiedName(moduleName, name));

    if (isHandler) owner->AddEventHandler(NewEventHandlerBinding(writtenName, method->GetName()));
    return method;
}

// An event has no code of its own, and its name leaves out the object and the result.
DeclarationRef<MethodDeclaration> MinerReadEvent(const ClassDeclaration& owner) {
    DeclarationRef<MethodDeclaration> event = NewMethodDeclaration();
    event->kind = MethodKind::Event;
    event->SetGroupKey(MinerReadIdentifier());
    event->AddParameter(NewParameterDeclaration("me", DataType(owner.GetName())));
    ReadSignature(*event);
    event->SetName(AppendParameters(event->GetGroupKey(), Parameters(event->Parameters()).subspan(1)));
    return event;
}

DeclarationRef<MethodDeclaration> MinerReadDeclare() {
    DeclarationRef<MethodDeclaration> method = NewMethodDeclaration();
    TokenCode token = LexerNextToken();
    bool isFunction = token == TokenCode::Function;
    if (!isFunction && token != TokenCode::Sub) return method;

    method->SetName(MinerReadIdentifier());
    method->SetGroupKey(kDeclareGroupKey);

    // A literal keeps its quotes, by which the parser tells it from the name of a constant.
    token = LexerNextToken();
    if (Accept(token, TokenCode::Lib)) method->SetLibraryName(yylval->GetText());

    token = LexerNextToken();
    if (token == TokenCode::Identifier && yylval->GetText().EqualsIgnoringCase("Alias")) {
        if (LexerNextToken() == TokenCode::StringLiteral) method->SetName(yylval->GetConstantValue().text);
        token = LexerNextToken();
    }

    if (token == TokenCode::LeftParenthesis) {
        MinerReadParameterList(*method);
        if (isFunction) token = LexerNextToken();
    }
    for (ParameterDeclaration* parameter : method->Parameters()) {
        ResolveDeclareType(*parameter, DeclarePosition::Parameter);
    }

    if (isFunction && token == TokenCode::As) method->SetType(MinerReadType());
    ResolveDeclareType(*method, DeclarePosition::Result);
    return method;
}

DeclarationRef<ConstantDeclaration> MinerReadConst() {
    DeclarationRef<ConstantDeclaration> constant = NewConstantDeclaration();
    constant->SetName(MinerReadIdentifier());
    if (LexerNextToken() != TokenCode::Equals) return constant;

    TokenCode token = LexerNextToken();
    bool minus = Accept(token, TokenCode::Minus);
    bool negated = !minus && Accept(token, TokenCode::Not);
    if (token == TokenCode::Nil) constant->SetType(TypeKind::Object);
    if (!yylval->IsConstant() || token == TokenCode::UnterminatedString) return constant;

    TypeKind kind = yylval->GetType().Kind();
    ConstantValue value = yylval->GetConstantValue();
    if (negated && kind == TypeKind::Boolean) value = ConstantValue::OfInteger(!value.AsInteger());
    if (minus && kind == TypeKind::Integer) value = ConstantValue::OfInteger(0u - value.AsInteger());
    if (minus && kind == TypeKind::Double) value = ConstantValue::OfDouble(-value.AsDouble());
    constant->SetType(kind);
    constant->SetValue(value);
    return constant;
}

DeclarationList<PropertyDeclaration> MinerReadDimList(TokenCode* after) {
    struct PendingName {
        CountedString name;
        int dimensions = 0;
    };
    std::vector<PendingName> pending;
    DeclarationList<PropertyDeclaration> properties;

    for (TokenCode token = TokenCode::Identifier;; token = LexerNextToken()) {
        if (token == TokenCode::Identifier) {
            pending.push_back({yylval->GetText()});
        } else if (token == TokenCode::LeftParenthesis && !pending.empty()) {
            pending.back().dimensions += ReadDimensionCount();
        } else if (token == TokenCode::As) {
            DataType type = MinerReadType();
            for (const auto& [name, dimensions] : std::exchange(pending, {})) {
                properties.push_back(NewPropertyDeclaration());
                properties.back()->SetName(name);
                properties.back()->SetType(dimensions > 0 ? type.ArrayOf(dimensions) : type);
            }
        } else if (token != TokenCode::Comma) {
            if (after) *after = token;
            return properties;
        }
    }
}

}  // namespace qz
