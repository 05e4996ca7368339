#include "frontend/declarations/ClassDeclaration.h"

namespace qz {
namespace {

// The number of classes in the circle that the links from `first` run into, or 0 when they end. A marker is left at
// doubling distances until the walk comes round to it, which takes linear time and no memory.
int32_t CircleLength(const ClassDeclaration* first) {
    const ClassDeclaration* marker = first;
    int32_t distance = 0;
    int32_t limit = 1;
    for (const ClassDeclaration* current = first; current;) {
        current = current->superclass;
        ++distance;
        if (current == marker) return distance;
        if (distance == limit && current) {
            marker = current;
            distance = 0;
            limit *= 2;
        }
    }
    return 0;
}

// A walk that starts one whole circle ahead meets the other at the first class that comes twice.
int32_t CountDistinctClasses(const ClassDeclaration* first) {
    int32_t count = CircleLength(first);
    const ClassDeclaration* ahead = count > 0 ? first : nullptr;
    for (int32_t i = 0; i < count; ++i) ahead = ahead->superclass;

    for (const ClassDeclaration* current = first; current != ahead; current = current->superclass) {
        if (ahead) ahead = ahead->superclass;
        ++count;
    }
    return count;
}

}  // namespace

SuperclassChain::SuperclassChain(const ClassDeclaration* first)
    : current_(first), remaining_(CountDistinctClasses(first)) {}

SuperclassChain& SuperclassChain::operator++() {
    current_ = current_->superclass;
    --remaining_;
    return *this;
}

void ClassDeclaration::AddProperty(const DeclarationRef<PropertyDeclaration>& property) {
    properties_.Add(property->GetName(), property);
}

void ClassDeclaration::AddEvent(const DeclarationRef<MethodDeclaration>& event) {
    events_.Add(event->GetGroupKey(), event);
}

void ClassDeclaration::AddEventHandler(const DeclarationRef<EventHandlerBinding>& binding) {
    eventHandlers_.Add(binding->GetEventKey(), binding);
}

void ClassDeclaration::PrependInterfaceNames(std::vector<CountedString> names) {
    interfaceNames_.insert(interfaceNames_.begin(), names.begin(), names.end());
}

bool IsReservedClassName(const CountedString& name) {
    return name.EqualsIgnoringCase(kVariantClassName) || name.EqualsIgnoringCase(kRuntimeExceptionClassName);
}

DeclarationRef<ClassDeclaration> NewClassDeclaration() { return new ClassDeclaration; }

DeclarationRef<EventHandlerBinding> NewEventHandlerBinding(const CountedString& eventKey,
                                                           const CountedString& handlerName) {
    return new EventHandlerBinding(eventKey, handlerName);
}

}  // namespace qz
