// For a class Circle that implements Drawable:
//
//   Circle.__Init(object)             called by the run-time for each class of a new object, the root class first
//   Circle.__Exit(object)             called for the object's own class alone, when its last reference has gone
//   Circle.__Lookup()                 gives the ClassRecord
//   Circle:Drawable.__Lookup(entry)   fills one InterfaceTableEntry of that record
//
// None has a handler. An exception that is raised under one lets it run to its end, and lands in its caller.
#include "translate/classes/ClassRoutines.h"

#include <algorithm>
#include <cstddef>

#include "frontend/declarations/DeclarationTable.h"
#include "frontend/model/CompilerContext.h"
#include "frontend/model/LabelUtilities.h"
#include "frontend/model/NameMangler.h"
#include "frontend/model/SymbolUtilities.h"
#include "runtime/Layouts.h"
#include "translate/Storage.h"
#include "translate/classes/ClassMembers.h"
#include "translate/routines/Finalization.h"
#include "translate/routines/FunctionCalls.h"
#include "translate/routines/Functions.h"

namespace qz {
namespace {

using runtime::ClassRecord;
using runtime::EventTableEntry;
using runtime::FieldTableEntry;
using runtime::InterfaceTableEntry;
using runtime::VtableEntry;

constexpr char kUnit[] = "Classes";

// Emits the accesses to one run-time structure, which lies at an offset from a pointer.
class Structure {
public:
    Structure(Value code, Value pointer, size_t start = 0)
        : code_(std::move(code)), pointer_(std::move(pointer)), start_(start) {}

    template <typename Entry>
    Structure At(int32_t index) const {
        return Structure(code_, pointer_, start_ + index * sizeof(Entry));
    }

    // The structure that a member points to.
    Structure Follow(size_t member, const CountedString& name) const {
        return Structure(code_, EmitLoadAddress(pointer_, start_ + member, name, code_));
    }

    void SetWord(size_t member, OperandOf value) const {
        code_->Emit(IROpcode::PokeI, value, OffsetOf(member), pointer_);
    }

    void SetRoutine(size_t member, const CountedString& name, const Value& scratch) const {
        SetRoutine(member, StringOperand(name), scratch);
    }
    void SetRoutine(size_t member, Operand name, const Value& scratch) const {
        code_->Emit(IROpcode::FuncAddress, name, NilOperand, scratch);
        SetWord(member, scratch);
    }

    void SetBorrowedString(size_t member, const CountedString& text) const {
        SetBorrowedString(member, StringOperand(text));
    }
    void SetBorrowedString(size_t member, Operand text) const {
        code_->Emit(IROpcode::PokeS, text, OffsetOf(member), pointer_);
    }

    // The reference is taken first. A run may be abandoned at any instruction, and its records' names are released.
    void SetString(size_t member, const CountedString& text) const {
        code_->EmitIntrinsic(IntrinsicId::LockString, {StringOperand(text)});
        SetBorrowedString(member, text);
    }

private:
    Operand OffsetOf(size_t member) const { return IntegerOperand(start_ + member); }

    Value code_;
    Value pointer_;
    size_t start_;
};

// Label name
// <what makeBody gives, called with the number of a scope of the routine's own>
// Retrn
template <typename MakeBody>
Value GenerateRoutine(const CountedString& name, MakeBody makeBody) {
    Value code = NewCode();
    code->EmitLabel(StringOperand(name));
    code->Append(makeBody(PushScope(ScopeKind::Routine)));
    PopScope();
    code->Emit(IROpcode::Retrn);
    return code;
}

// The generator takes the code of an earlier compile's routine by its name.
template <typename MakeBody>
Value GenerateOrReuseRoutine(const CountedString& name, MakeBody makeBody) {
    if (!CurrentCompilerContext().previousCode.Contains(name)) return GenerateRoutine(name, makeBody);
    Value code = NewCode();
    code->EmitLabel(StringOperand(name));
    code->Emit(IROpcode::Retrn);
    return code;
}

// Symbl scope
// GetP self          not counted, as the object is not yet or no longer anyone's
// SetMe self
Value EmitObjectEntry(int32_t scopeNumber, const Value& self) {
    Value code = NewCode();
    code->Emit(IROpcode::Symbl, IntegerOperand(scopeNumber));
    code->Emit(IROpcode::GetP, NilOperand, NilOperand, self);
    code->Emit(IROpcode::SetMe, self, IntegerOperand(runtime::kObjectFieldsOffset));
    return code;
}

// The filter looks for Extends on the first parameter, which in a class is the object. A destructor that marks its
// first written one is no more meant to be called with the object alone than one that assigns.
bool HasExtendsParameter(const MethodDeclaration* method) {
    return std::ranges::any_of(method->Parameters(), &ParameterDeclaration::isExtends);
}

//       PeekI self, vtable
//       IfEQi vtable, 0, done
//       <call of ~Class>
// done:
void EmitDestructorCall(const ClassDeclaration& declaration, const Value& self, const Value& code) {
    std::optional<MethodList> candidates =
        declaration.FindMethods(PrefixTilde(declaration.GetName()), MethodFilter::Plain);
    if (candidates) std::erase_if(*candidates, HasExtendsParameter);
    if (!candidates || candidates->empty()) return;
    const MethodDeclaration* destructor = ResolveOverload(candidates, {self}, NameUseMode::Statement);
    if (!destructor) return ReportErrorAtCurrentLine(CompileError::UncallableDestructor);

    Value vtable = EmitLoadAddress(self, offsetof(runtime::ObjectHeader, vtable), "vtable", code);
    Operand done = NewLabel();
    code->Emit(IROpcode::IfEQi, vtable, IntegerZero, done);
    code->Append(EmitCall(*destructor, {self}));
    code->EmitLabel(done);
}

void EmitCallByName(const CountedString& routine, const Value& argument, const Value& code) {
    code->Emit(IROpcode::PutP, argument);
    code->Emit(IROpcode::Call, StringOperand(routine));
}

// "Area%d%o<Shape>ii"
CountedString MethodSignatureName(const MethodDeclaration& method) {
    SignatureBuilder name(method.GetGroupKey(), method.GetType());
    for (const ParameterDeclaration* parameter : method.Parameters()) name.AppendParameter(parameter->GetType());
    return name.Take();
}

// "Width%i%"
CountedString PropertySignatureName(const PropertyDeclaration& property) {
    return NameMangler::SetReturnType(property.GetName(), property.GetType());
}

CountedString InterfaceRoutineName(const ClassDeclaration& declaration, const CountedString& interfaceName) {
    CountedString name = JoinQualifiedName(JoinWithColon(declaration.GetName(), interfaceName), kLookupGroupKey);
    return JoinQualifiedName(CurrentCompilerContext().CurrentDeclarations().GetName(), name);
}

void FillVtableEntry(const Structure& entry, Operand routine, Operand signature, const Value& scratch) {
    entry.SetRoutine(offsetof(VtableEntry, routine), routine, scratch);
    entry.SetBorrowedString(offsetof(VtableEntry, signature), signature);
}

void FillVtableEntry(const Structure& entry, const MethodDeclaration& method, const Value& scratch) {
    Operand routine = StringOperand(method.GetName());
    FillVtableEntry(entry, routine, StringOperand(MethodSignatureName(method)), scratch);
}

// The slot's operands, taken from the last class that filled it with the same method; null where the slot cannot be
// kept, and the entry is then built afresh.
const CompilerContext::VtableSlot* FilledSlot(const MethodDeclaration& method) {
    SimpleVector<CompilerContext::VtableSlot>& slots = CurrentCompilerContext().vtableSlots;
    if (method.slot < 0) return nullptr;
    while (slots.Count() <= method.slot) {
        if (slots.Append({}) < 0) return nullptr;
    }
    CompilerContext::VtableSlot& slot = slots[method.slot];
    if (slot.method != &method) {
        Operand routine = StringOperand(method.GetName());
        slot = {&method, routine, StringOperand(MethodSignatureName(method))};
    }
    return &slot;
}

void FillVtable(const ClassDeclaration& declaration, const Structure& record, const Value& scratch) {
    Structure vtable = record.Follow(offsetof(ClassRecord, vtable), "vtable");
    for (const MethodDeclaration* method : declaration.Methods()) {
        if (method->kind != MethodKind::Virtual) continue;
        Structure entry = vtable.At<VtableEntry>(method->slot);
        if (const CompilerContext::VtableSlot* slot = FilledSlot(*method)) {
            FillVtableEntry(entry, slot->routine, slot->signature, scratch);
        } else {
            FillVtableEntry(entry, *method, scratch);
        }
    }
}

// The superclass's handlers have come with the copy of its table.
void FillEventTable(const ClassDeclaration& declaration, const Structure& record, const Value& scratch) {
    if (declaration.EventHandlers().empty()) return;
    Structure table = record.Follow(offsetof(ClassRecord, eventTable), "eventTable");
    for (const EventHandlerBinding* binding : declaration.EventHandlers()) {
        const MethodDeclaration* event = FindHandledEvent(declaration, binding->GetEventKey());
        if (!event) continue;  // reported at the handler's header

        Structure entry = table.At<EventTableEntry>(event->slot);
        entry.SetRoutine(offsetof(EventTableEntry, handler), binding->GetHandlerName(), scratch);
        entry.SetBorrowedString(offsetof(EventTableEntry, key), binding->GetEventKey());
    }
}

void FillFieldTable(const ClassDeclaration& declaration, const Structure& record) {
    Structure table = record.Follow(offsetof(ClassRecord, fieldTable), "fieldTable");
    int32_t firstOwnIndex = declaration.superclass ? declaration.superclass->propertyCount : 0;
    for (const PropertyDeclaration* field : declaration.Properties()) {
        if (field->propertyIndex < firstOwnIndex) continue;

        Structure entry = table.At<FieldTableEntry>(field->propertyIndex);
        entry.SetBorrowedString(offsetof(FieldTableEntry, name), PropertySignatureName(*field));
        entry.SetWord(offsetof(FieldTableEntry, offset),
                      IntegerOperand(runtime::kObjectFieldsOffset + field->fieldOffset));
        entry.SetWord(offsetof(FieldTableEntry, firstFlag), IntegerOne);
        entry.SetWord(offsetof(FieldTableEntry, secondFlag), IntegerOne);
    }
}

void FillInterfaceTable(const ClassDeclaration& declaration, const Value& record, const Value& code) {
    if (declaration.InterfaceNames().empty()) return;
    Value entry = DeclareAddress("itblEntryPtr");
    code->Emit(IROpcode::AddI, record, IntegerOperand(runtime::kInterfaceTableOffset), entry);
    for (const CountedString& name : declaration.InterfaceNames()) {
        EmitCallByName(InterfaceRoutineName(declaration, name), entry, code);
        code->Emit(IROpcode::AddI, entry, IntegerOperand(sizeof(InterfaceTableEntry)), entry);
    }
}

// record = NewClass(<the superclass's record>, the sizes of the tables)
void EmitNewRecord(const ClassDeclaration& declaration, const Value& record, const Value& code) {
    Operand superclassRecord = IntegerZero;
    if (CountedString superclassName = declaration.GetType().ClassName(); !superclassName.IsEmpty()) {
        Value lookup = EmitClassLookupCall(superclassName);
        code->Append(lookup);
        superclassRecord = lookup->GetOperand();
    }
    code->EmitIntrinsic(IntrinsicId::NewClass,
                        {superclassRecord, IntegerOperand(declaration.virtualMethodCount),
                         IntegerOperand(declaration.InterfaceNames().size()), IntegerOperand(declaration.eventCount),
                         IntegerOperand(declaration.plainMethodCount), IntegerOperand(declaration.propertyCount)},
                        record);
}

void FillRecord(const ClassDeclaration& declaration, int32_t fieldBytes, const Value& pointer, const Value& code) {
    Structure record(code, pointer);
    record.SetString(offsetof(ClassRecord, name), declaration.GetName());
    record.SetWord(offsetof(ClassRecord, isInterface), IntegerOperand(declaration.isInterface));
    if (declaration.isInterface) return;

    Value scratch = DeclareAddress("funcptr");
    record.SetWord(offsetof(ClassRecord, instanceSize), IntegerOperand(runtime::kObjectFieldsOffset + fieldBytes));
    record.SetRoutine(offsetof(ClassRecord, initialiser), declaration.GetInitializerName(), scratch);
    record.SetRoutine(offsetof(ClassRecord, finaliser), declaration.GetFinalizerName(), scratch);
    FillVtable(declaration, record, scratch);
    FillEventTable(declaration, record, scratch);
    FillFieldTable(declaration, record);
    FillInterfaceTable(declaration, pointer, code);
}

// entry.interfaceRecord = <the interface's record>
// entry.vtableCount = count
// entry.vtable = NewVtable(count)
//
// Gives the vtable.
Structure EmitInterfaceEntry(const ClassDeclaration& implemented, const Value& pointer, const Value& code) {
    Structure entry(code, pointer);
    Value lookup = EmitClassLookupCall(implemented);
    code->Append(lookup);
    entry.SetWord(offsetof(InterfaceTableEntry, interfaceRecord), lookup);

    Operand count = IntegerOperand(implemented.virtualMethodCount);
    entry.SetWord(offsetof(InterfaceTableEntry, vtableCount), count);
    Value vtable = DeclareAddress("vtable");
    code->EmitIntrinsic(IntrinsicId::NewVtable, {count}, vtable);
    entry.SetWord(offsetof(InterfaceTableEntry, vtable), vtable);
    return Structure(code, vtable);
}

}  // namespace

Value GenerateInitializer(const ClassDeclaration& declaration, std::span<const Value> fields) {
    return GenerateOrReuseRoutine(declaration.GetInitializerName(), [&](int32_t scopeNumber) {
        Value code = EmitObjectEntry(scopeNumber, DeclareTemporary(TypeKind::Object, kSelfName));
        for (const Value& field : fields) code->Append(field);
        return code;
    });
}

// <call of the destructor>
// <release of the class's own fields>
// Call Superclass.__Exit          which a built-in class does not have
Value GenerateFinalizer(const ClassDeclaration& declaration) {
    SmartRef<SymbolTable> classScope = CurrentCompilerContext().currentScope;
    return GenerateOrReuseRoutine(declaration.GetFinalizerName(), [&](int32_t scopeNumber) {
        Value self = DeclareTemporary(DataType(declaration.GetName()), kSelfName);
        Value code = EmitObjectEntry(scopeNumber, self);
        EmitDestructorCall(declaration, self, code);
        code->Append(EmitScopeRelease(classScope));

        const ClassDeclaration* superclass = declaration.superclass;
        if (superclass && !superclass->GetFinalizerName().IsEmpty()) {
            EmitCallByName(superclass->GetFinalizerName(), self, code);
        }
        return code;
    });
}

// The vtable is in the interface's order of methods, whatever the class's own.
Value GenerateInterfaceVtable(const ClassDeclaration& declaration, const ClassDeclaration& implemented,
                              const SourceRange& range) {
    return GenerateRoutine(InterfaceRoutineName(declaration, implemented.GetName()), [&](int32_t scopeNumber) {
        Value entry = DeclareAddress(JoinWithColon(declaration.GetName(), implemented.GetName()));
        Value body = NewCode();
        Structure vtable = EmitInterfaceEntry(implemented, entry, body);
        Value scratch = DeclareAddress("funcptr");
        for (const MethodDeclaration* wanted : implemented.Methods()) {
            if (wanted->kind != MethodKind::Virtual) continue;
            if (const MethodDeclaration* method = FindImplementingMethod(*wanted, declaration)) {
                FillVtableEntry(vtable.At<VtableEntry>(wanted->slot), *method, scratch);
            } else {
                ReportError(CompileError::InterfaceMethodMissing, range);
            }
        }
        return AppendValues(EmitRoutineEntry(scopeNumber, {&entry, 1}), body);
    });
}

//        IfNEi record, 0, ready
//        record = NewClass(...)
//        <fill the record and its tables>
// ready: Rval record
Value GenerateClassLookup(const ClassDeclaration& declaration, const Value& record) {
    const MethodDeclaration* lookup = FindLookupRoutine(declaration);
    if (!Verify(lookup, kUnit)) return NewCode();

    int32_t fieldBytes = CurrentCompilerContext().currentScope->GetFrameSize();
    return GenerateOrReuseRoutine(lookup->GetName(), [&](int32_t scopeNumber) {
        Value body = NewCode();
        Operand ready = NewLabel();
        body->Emit(IROpcode::IfNEi, record, IntegerZero, ready);
        EmitNewRecord(declaration, record, body);
        FillRecord(declaration, fieldBytes, record, body);
        body->EmitLabel(ready);
        body->Emit(IROpcode::Rval, record);
        return AppendValues(EmitRoutineEntry(scopeNumber), body);
    });
}

}  // namespace qz
