#include "frontend/miner/Miner.h"

#include <optional>
#include <vector>

#include "frontend/lexer/Lexer.h"
#include "frontend/miner/Inheritance.h"
#include "frontend/miner/Readers.h"
#include "frontend/model/Intrinsics.h"
#include "frontend/model/NameMangler.h"

namespace qz {
namespace {

std::optional<Visibility> VisibilityOf(TokenCode token) {
    switch (token) {
    case TokenCode::Public: return Visibility::Public;
    case TokenCode::Protected: return Visibility::Protected;
    case TokenCode::Private: return Visibility::Private;
    default: return std::nullopt;
    }
}

bool OpensBlock(TokenCode token) {
    return token == TokenCode::Sub || token == TokenCode::Function || token == TokenCode::Class ||
           token == TokenCode::Interface || token == TokenCode::Module;
}

// `first` is the line's Dim, or the first name when that is left out.
DeclarationList<PropertyDeclaration> ReadFields(TokenCode first, TokenCode* after = nullptr) {
    if (first == TokenCode::Dim && LexerNextToken() != TokenCode::Identifier) return {};
    return MinerReadDimList(after);
}

void AddField(ClassDeclaration& owner, PropertyDeclaration* field, Visibility visibility) {
    field->visibility = visibility;
    field->fieldOffset = owner.instanceSize;
    field->propertyIndex = owner.propertyCount++;
    owner.instanceSize += StorageSize(field->GetType());
    owner.AddProperty(field);
}

DeclarationRef<ClassDeclaration> ReadClassHeader() {
    DeclarationRef<ClassDeclaration> declaration = NewClassDeclaration();
    declaration->SetName(MinerReadIdentifier());
    declaration->SetType(TypeKind::Object);
    return declaration;
}

DeclarationRef<MethodDeclaration> MinerMakeLookupMethod(const CountedString& qualifiedClassName) {
    DeclarationRef<MethodDeclaration> lookup = NewMethodDeclaration();
    lookup->SetName(JoinQualifiedName(qualifiedClassName, kLookupGroupKey));
    lookup->SetGroupKey(kLookupGroupKey);
    lookup->SetType(TypeKind::Address);
    lookup->visibility = Visibility::Private;
    return lookup;
}

// One pass over a script's blocks. Each reader starts after its block's keyword.
class Miner {
public:
    explicit Miner(DeclarationTable& root);

    BlockStructure ReadTopLevel();

private:
    bool Closes(TokenCode block, TokenCode afterEnd);
    template <typename ReadMember>
    void ReadMembers(TokenCode block, ReadMember readMember);

    void FileClass(DeclarationTable& table, const DeclarationRef<ClassDeclaration>& declaration);
    void FileModule(const DeclarationRef<DeclarationTable>& module);

    void ReadTopLevelRoutine(TokenCode keyword);
    DeclarationRef<MethodDeclaration> ReadRoutine(TokenCode keyword, ClassDeclaration* owner,
                                                  const CountedString& moduleName);
    DeclarationRef<ClassDeclaration> ReadClass(const CountedString& moduleName);
    void ReadClassMember(ClassDeclaration& owner, const CountedString& moduleName, TokenCode first,
                         Visibility visibility);
    DeclarationRef<ClassDeclaration> ReadInterface();
    DeclarationRef<DeclarationTable> ReadModule();
    void ReadModuleMember(DeclarationTable& module, TokenCode first, Visibility visibility);

    const stringmap<bool>& ForeignSymbols();

    DeclarationTable& root_;
    // The routines that are not the script's own are those that the table held when mining began. Most scripts never
    // ask for their symbols, so the set waits for the first routine that does, and until then these counts mark them.
    size_t foreignRoutineCount_;
    std::vector<size_t> foreignMemberCounts_;  // of each class that the table held
    std::optional<stringmap<bool>> foreignSymbols_;
    stringmap<bool> classNames_;  // qualified with their module
    BlockStructure structure_ = BlockStructure::Sound;
};

Miner::Miner(DeclarationTable& root) : root_(root), foreignRoutineCount_(root.Methods().size()) {
    for (const ClassDeclaration* builtIn : root.Classes()) foreignMemberCounts_.push_back(builtIn->Methods().size());
}

const stringmap<bool>& Miner::ForeignSymbols() {
    if (foreignSymbols_) return *foreignSymbols_;
    stringmap<bool>& symbols = foreignSymbols_.emplace();
    auto addSymbolsOf = [&](const MethodTable& table, size_t count) {
        for (size_t i = 0; i < count; ++i) symbols.Insert(table.Methods()[i]->GetName(), true);
    };
    for (const CountedString& name : IntrinsicNames()) symbols.Insert(name, true);
    if (const MethodTable* base = root_.Base()) addSymbolsOf(*base, base->Methods().size());
    addSymbolsOf(root_, foreignRoutineCount_);
    for (size_t i = 0; i < foreignMemberCounts_.size(); ++i) addSymbolsOf(*root_.Classes()[i], foreignMemberCounts_[i]);
    return symbols;
}

BlockStructure Miner::ReadTopLevel() {
    for (;;) {
        switch (TokenCode token = LexerNextBareToken()) {
        case TokenCode::EndOfText: return structure_;
        case TokenCode::Sub:
        case TokenCode::Function: ReadTopLevelRoutine(token); break;
        case TokenCode::Const: root_.AddConstant(MinerReadConst()); break;
        case TokenCode::Class: FileClass(root_, ReadClass({})); break;
        case TokenCode::Interface: FileClass(root_, ReadInterface()); break;
        case TokenCode::Module: FileModule(ReadModule()); break;
        default:
            // By tokens, since a statement's escaped string may span lines.
            if (!EndsLine(token)) LexerSkipStatement();
        }
    }
}

// The End of any kind of block closes the open one, so that a missing End does not take the rest of the script.
bool Miner::Closes(TokenCode block, TokenCode afterEnd) {
    if (!OpensBlock(afterEnd)) return false;
    if (afterEnd != block) structure_ = BlockStructure::Broken;
    return true;
}

// Hands over the first token of each member, with the visibility that was written before it.
template <typename ReadMember>
void Miner::ReadMembers(TokenCode block, ReadMember readMember) {
    for (;;) {
        std::optional<Visibility> visibility;
        TokenCode token = LexerNextToken();
        for (; VisibilityOf(token); token = LexerNextToken()) visibility = VisibilityOf(token);

        switch (token) {
        case TokenCode::EndOfText: structure_ = BlockStructure::Broken; return;
        case TokenCode::EndOfLine: break;
        case TokenCode::End:
            if (Closes(block, LexerNextToken())) return;
            LexerSkipToEndOfLine();
            break;
        default: readMember(token, visibility);
        }
    }
}

// The parser refuses a second block of a name, but never meets one that #if hides. That one must not take the place of
// the block that has the code.
void Miner::FileClass(DeclarationTable& table, const DeclarationRef<ClassDeclaration>& declaration) {
    CountedString name = JoinQualifiedName(table.GetName(), declaration->GetName());
    if (IsReservedClassName(declaration->GetName()) || classNames_.Contains(name)) return;
    classNames_.Insert(name, true);
    table.AddClass(declaration);
}

void Miner::FileModule(const DeclarationRef<DeclarationTable>& module) {
    if (!root_.FindModule(module->GetName())) root_.AddModule(module);
}

// With nothing to mangle into its name, a Sub Print() would have the symbol of the built-in routine, and its calls.
void Miner::ReadTopLevelRoutine(TokenCode keyword) {
    DeclarationRef<MethodDeclaration> routine = ReadRoutine(keyword, nullptr, {});
    bool isBare = routine->GetName().View() == routine->GetGroupKey().View();
    if (isBare && ForeignSymbols().Contains(routine->GetName())) {
        routine->SetName(NameMangler::SetReturnType(routine->GetName(), TypeKind::None));
    }
    root_.AddMethod(routine);
}

// Of the body only the Declare statements matter.
DeclarationRef<MethodDeclaration> Miner::ReadRoutine(TokenCode keyword, ClassDeclaration* owner,
                                                     const CountedString& moduleName) {
    DeclarationRef<MethodDeclaration> routine = MinerReadMethodHeader(owner, moduleName);
    for (TokenCode token = LexerNextEndOrDeclare(); token != TokenCode::EndOfText; token = LexerNextEndOrDeclare()) {
        if (token == TokenCode::Declare) routine->AddMethod(MinerReadDeclare());
        if (token == TokenCode::End && Closes(keyword, LexerNextBareToken())) return routine;
    }
    structure_ = BlockStructure::Broken;
    return routine;
}

// The module's name goes into the code symbols, but not into the name of the class.
DeclarationRef<ClassDeclaration> Miner::ReadClass(const CountedString& moduleName) {
    DeclarationRef<ClassDeclaration> declaration = ReadClassHeader();
    ReadMembers(TokenCode::Class, [&](TokenCode first, std::optional<Visibility> visibility) {
        ReadClassMember(*declaration, moduleName, first, visibility.value_or(Visibility::Public));
    });

    CountedString qualifiedName = JoinQualifiedName(moduleName, declaration->GetName());
    declaration->SetInitializerName(JoinQualifiedName(qualifiedName, "__Init"));
    declaration->SetFinalizerName(JoinQualifiedName(qualifiedName, "__Exit"));
    declaration->AddMethod(MinerMakeLookupMethod(qualifiedName));
    return declaration;
}

void Miner::ReadClassMember(ClassDeclaration& owner, const CountedString& moduleName, TokenCode first,
                            Visibility visibility) {
    switch (first) {
    case TokenCode::Sub:
    case TokenCode::Function: {
        DeclarationRef<MethodDeclaration> method = ReadRoutine(first, &owner, moduleName);
        method->visibility = visibility;
        method->kind = method->IsPrivate() ? MethodKind::Plain : MethodKind::Virtual;
        owner.AddMethod(method);
        break;
    }
    case TokenCode::Dim:
    case TokenCode::Identifier:
        for (PropertyDeclaration* field : ReadFields(first)) AddField(owner, field, visibility);
        break;
    case TokenCode::New:
        if (LexerNextToken() == TokenCode::Event) {
            DeclarationRef<MethodDeclaration> event = MinerReadEvent(owner);
            event->visibility = Visibility::Private;
            owner.AddEvent(event);
        }
        break;
    case TokenCode::Implements: owner.AddInterfaceName(MinerReadIdentifier()); break;
    case TokenCode::Inherits:
        if (owner.GetType().ClassName().IsEmpty()) owner.SetType(DataType(MinerReadIdentifier()));
        break;
    default: LexerSkipToEndOfLine();
    }
}

DeclarationRef<ClassDeclaration> Miner::ReadInterface() {
    DeclarationRef<ClassDeclaration> declaration = ReadClassHeader();
    declaration->isInterface = true;
    ReadMembers(TokenCode::Interface, [&](TokenCode first, std::optional<Visibility> visibility) {
        if (visibility || (first != TokenCode::Sub && first != TokenCode::Function)) return LexerSkipToEndOfLine();
        DeclarationRef<MethodDeclaration> method = MinerReadMethodHeader(declaration);
        method->kind = MethodKind::Virtual;
        declaration->AddMethod(method);
    });
    declaration->AddMethod(MinerMakeLookupMethod(declaration->GetName()));
    return declaration;
}

DeclarationRef<DeclarationTable> Miner::ReadModule() {
    DeclarationRef<DeclarationTable> module = NewDeclarationTable();
    module->SetName(MinerReadIdentifier());
    module->parent = &root_;
    ReadMembers(TokenCode::Module, [&](TokenCode first, std::optional<Visibility> visibility) {
        ReadModuleMember(*module, first, visibility.value_or(Visibility::Public));
    });
    return module;
}

void Miner::ReadModuleMember(DeclarationTable& module, TokenCode first, Visibility visibility) {
    auto withVisibility = [visibility](auto member) {
        member->visibility = visibility;
        return member;
    };
    switch (first) {
    case TokenCode::Sub:
    case TokenCode::Function: module.AddMethod(withVisibility(ReadRoutine(first, nullptr, module.GetName()))); break;
    case TokenCode::Declare: module.AddMethod(withVisibility(MinerReadDeclare())); break;
    case TokenCode::Const: module.AddConstant(withVisibility(MinerReadConst())); break;
    case TokenCode::Class: FileClass(module, withVisibility(ReadClass(module.GetName()))); break;
    case TokenCode::Dim:
    case TokenCode::Identifier:
        // A module's variables are symbols of its scope, which the parser declares.
        ReadFields(first);
        break;
    default: LexerSkipToEndOfLine();
    }
}

// Makes the public members of the modules known outside them. Between modules the later one wins a name, but a class
// that stands at the top level keeps its own.
void MinerHoistModuleMembers(DeclarationTable& table) {
    auto isPublic = [](const MemberDeclaration* member) { return member->visibility == Visibility::Public; };
    std::vector<ClassDeclaration*> classes;

    for (const DeclarationTable* module : table.Modules()) {
        for (MethodDeclaration* method : module->Methods()) {
            if (isPublic(method)) table.AddMethod(method);
        }
        for (ConstantDeclaration* constant : module->Constants()) {
            if (isPublic(constant)) table.AddConstant(constant);
        }
        for (ClassDeclaration* declaration : module->Classes()) {
            if (isPublic(declaration) && !table.FindClass(declaration->GetName())) classes.push_back(declaration);
        }
    }
    for (ClassDeclaration* declaration : classes) table.AddClass(declaration);
}

// Lends the lexer to one declaration's text, and reads the visibility that may lead it.
struct DeclarationText {
    explicit DeclarationText(const CountedString& text) {
        LexerStart(text.CString());
        first = LexerNextToken();
        visibility = VisibilityOf(first);
        if (visibility) first = LexerNextToken();
    }
    ~DeclarationText() { LexerFinish(); }

    std::optional<Visibility> visibility;
    TokenCode first;
};

}  // namespace

BlockStructure MineDeclarations(const char* text, DeclarationTable& table) {
    LexerStart(text);
    BlockStructure structure = Miner(table).ReadTopLevel();
    MinerResolveSuperclasses(table);
    MinerHoistModuleMembers(table);
    return structure;
}

// What the script would call must be all that the host declared. A result written "As Integer()" is an array, which
// the readers would take for the Integer before it.
DeclarationRef<MethodDeclaration> ParseMethodDeclaration(const CountedString& text, ClassDeclaration* owner) {
    DeclarationText declaration(text);
    if (declaration.first != TokenCode::Sub && declaration.first != TokenCode::Function) return nullptr;

    TokenCode after;
    DeclarationRef<MethodDeclaration> method = MinerReadMethodHeader(owner, {}, &after);
    if (!EndsLine(after)) return nullptr;
    method->visibility = declaration.visibility.value_or(Visibility::Public);
    return method;
}

DeclarationRef<PropertyDeclaration> ParsePropertyDeclaration(const CountedString& text) {
    DeclarationText declaration(text);
    if (declaration.first != TokenCode::Dim && declaration.first != TokenCode::Identifier) return nullptr;

    TokenCode after = TokenCode::EndOfText;
    DeclarationList<PropertyDeclaration> properties = ReadFields(declaration.first, &after);
    if (properties.empty() || !EndsLine(after)) return nullptr;
    properties.front()->visibility = declaration.visibility.value_or(Visibility::Public);
    return properties.front();
}

}  // namespace qz
