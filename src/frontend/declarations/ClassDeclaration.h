// The declaration of a class or an interface, and the way to walk up its superclasses.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "frontend/declarations/Declarations.h"

namespace qz {

// The group key of the routine that gives a class's run-time record.
inline constexpr char kLookupGroupKey[] = "__Lookup";

// Records a method written with Handles Event: the event's name, and the method's code symbol.
class EventHandlerBinding : public RefCounted {
public:
    EventHandlerBinding(const CountedString& eventKey, const CountedString& handlerName)
        : eventKey_(eventKey), handlerName_(handlerName) {}

    const CountedString& GetEventKey() const { return eventKey_; }
    const CountedString& GetHandlerName() const { return handlerName_; }

private:
    CountedString eventKey_;
    CountedString handlerName_;
};

class ClassDeclaration;

// A class and its superclasses, nearest first, each once. The classes of a faulty script may inherit in a circle, so
// every walk goes through this and none follows the links itself:
//
//     for (const ClassDeclaration* ancestor : declaration.Ancestors()) ...
class SuperclassChain {
public:
    // Null gives an empty chain. A chain from a class's superclass holds the class itself if that is part of a circle.
    explicit SuperclassChain(const ClassDeclaration* first);

    SuperclassChain begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }

    const ClassDeclaration* operator*() const { return current_; }
    SuperclassChain& operator++();
    bool operator==(std::default_sentinel_t) const { return remaining_ == 0; }

private:
    const ClassDeclaration* current_;
    int32_t remaining_;
};

// As a MethodTable it holds its own methods, its lookup routine and, once linked, what it inherits without overriding.
class ClassDeclaration : public MemberDeclaration, public MethodTable {
public:
    // With and without the class itself.
    SuperclassChain Chain() const { return SuperclassChain(this); }
    SuperclassChain Ancestors() const { return ++Chain(); }

    // Its own fields and, once linked, the inherited ones that are not private.
    const DeclarationList<PropertyDeclaration>& Properties() const { return properties_.All(); }
    void AddProperty(const DeclarationRef<PropertyDeclaration>& property);
    PropertyDeclaration* FindProperty(const CountedString& name) const { return properties_.Find(name); }
    int CountProperties(const CountedString& name) const { return properties_.Count(name); }

    // Its own events alone, by group key.
    const DeclarationList<MethodDeclaration>& Events() const { return events_.All(); }
    void AddEvent(const DeclarationRef<MethodDeclaration>& event);
    MethodDeclaration* FindEvent(const CountedString& name) const { return events_.Find(name); }
    int CountEvents(const CountedString& name) const { return events_.Count(name); }

    const DeclarationList<EventHandlerBinding>& EventHandlers() const { return eventHandlers_.All(); }
    void AddEventHandler(const DeclarationRef<EventHandlerBinding>& binding);
    EventHandlerBinding* FindEventHandler(const CountedString& eventKey) const { return eventHandlers_.Find(eventKey); }

    // The names after Implements. Once linked, those of the superclass come first.
    const std::vector<CountedString>& InterfaceNames() const { return interfaceNames_; }
    void AddInterfaceName(const CountedString& name) { interfaceNames_.push_back(name); }
    void PrependInterfaceNames(std::vector<CountedString> names);

    // The code symbols of the generated routines, empty for an interface and for a built-in class.
    const CountedString& GetInitializerName() const { return initializerName_; }
    void SetInitializerName(const CountedString& name) { initializerName_ = name; }
    const CountedString& GetFinalizerName() const { return finalizerName_; }
    void SetFinalizerName(const CountedString& name) { finalizerName_ = name; }

    // Null when the class names none, and also when the one that it names was not found.
    ClassDeclaration* superclass = nullptr;

    bool isInterface = false;

    // Once linked, each of these includes the superclasses' share.
    int32_t instanceSize = 0;  // bytes of fields, without the object's header
    int32_t propertyCount = 0;
    int32_t virtualMethodCount = 0;
    int32_t plainMethodCount = 0;
    int32_t eventCount = 0;

private:
    NamedList<PropertyDeclaration, RepeatedName::LastWins> properties_;
    NamedList<MethodDeclaration, RepeatedName::LastWins> events_;
    NamedList<EventHandlerBinding, RepeatedName::FirstWins> eventHandlers_;
    std::vector<CountedString> interfaceNames_;
    CountedString initializerName_;
    CountedString finalizerName_;
};

// The translation and the run-time know two classes by name, so no script may declare those.
bool IsReservedClassName(const CountedString& name);

DeclarationRef<ClassDeclaration> NewClassDeclaration();
DeclarationRef<EventHandlerBinding> NewEventHandlerBinding(const CountedString& eventKey,
                                                           const CountedString& handlerName);

}  // namespace qz
