// A stand-in for Tarnvell: it loads plug-in files, and reaches them only through their export and their records.
//
//     Host host;
//     host.Load("QZScript500");
//     Object script = host.New("QzScript");
//
// Entries are plain functions, so a process has one Host at a time, and it must outlive every Object. A plug-in keeps
// the entries that it has resolved: provide, withhold and define before Load. The host unloads its plug-ins when it
// dies, so the next one finds them new.
//
// What a plug-in does wrong, such as using a dead object, gives an assertion report. The host takes no lock, as a
// script's worker runs only while the host's thread waits.
#pragma once

#include <iosfwd>
#include <new>
#include <stdexcept>

#include "platform/Modules.h"
#include "standin/host/CharacterIndex.h"
#include "standin/host/Objects.h"
#include "standin/host/Strings.h"

namespace qz::standin {

struct HostOptions {
    double version = 5.5;

    // While strings are counted the host holds a reference to each, so no plug-in ever frees one of the host's.
    bool countStrings = true;
};

struct LiveCounts {
    int objects = 0;
    int strings = 0;  // of those that the host has handed to a plug-in
    int pictureLocks = 0;

    bool operator==(const LiveCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveCounts& counts);

// A built-in function cannot raise into a script: the exception classes that it catches are the plug-in's own. One that
// cannot get the memory for its result says so and ends the process with this status, as the script must not go on
// with a wrong result.
constexpr int kOutOfMemoryStatus = 5;
[[noreturn]] void EndForWantOfMemory();

// Makes sure that an allocation of the host's that fails can still throw std::bad_alloc, for the guard below to catch,
// where the system's C++ run-time needs memory of its own to throw. Where even that memory is gone, the allocation ends
// the process as above. The Host does this when it starts.
void PrepareForFullMemory();

// Throws std::bad_alloc as a failed allocation does, for a call of the system's that failed for want of memory.
[[noreturn]] void ThrowOutOfMemory();

// What plug-ins and generated code call runs inside this. No C++ exception can cross their frames, so memory that the
// host cannot get for its own books, or for what it hands over, ends the process as above. Any other exception is a
// mistake of the host's or of a test, and is left as it was.
template <typename Function>
auto EndingIfMemoryRunsOut(Function function) -> decltype(function()) {
    try {
        return function();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    EndForWantOfMemory();
}

template <auto kFunction>
struct GuardedEntry;

template <typename Result, typename... Parameters, Result (*kFunction)(Parameters...)>
struct GuardedEntry<kFunction> {
    static Result Call(Parameters... arguments) {
        return EndingIfMemoryRunsOut([&] { return kFunction(arguments...); });
    }
};

// An entry whose function can run out of memory.
template <auto kFunction>
constexpr auto Guarded = GuardedEntry<kFunction>::Call;

struct ClassExtension {
    const host::HostClassExtensionDefinition* definition;
};

// The interface version that a plug-in announced, or a record that it handed over.
using Registration = std::variant<int32_t, const host::HostClassDefinition*, ClassExtension,
                                  const host::HostMethodDefinition*, const host::HostControlDefinition*>;

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Every entry asks for it, so it is read in place.
    static Host& Current() { return *current_; }

    double Version() const { return options_.version; }

    // Adds an entry, or replaces one.
    void Provide(std::string name, host::HostFunction function);
    void Withhold(const std::string& name);
    // Takes no memory, so that a plug-in can look an entry up however full the memory is.
    host::HostFunction FindEntry(std::string_view name) const;

    // Makes PluginNewInstance answer nil, as when memory has run out.
    void RefuseInstances(bool refuse) { refusesInstances_ = refuse; }
    bool RefusesInstances() const { return refusesInstances_; }

    // Loads the plug-in of this name from the executable's folder, or throws HostError.
    void Load(const std::string& name);

    // Everything that plug-ins have registered, in order. RegistrationLog gives it as "version 5", "class QzScript",
    // "extension FolderItem", "method " and the declaration, and "control ToolbarItem".
    const std::vector<Registration>& Registrations() const { return registrations_; }
    std::vector<std::string> RegistrationLog() const;

    Class& DefineClass(std::string name, std::string_view superName = {}, DataBlock block = {});

    // A class whose instances each hold a Block, which Object::Data and DataOf find. The block of a subclass follows
    // it without a gap.
    template <typename Block>
    Class& DefineClass(std::string name, std::string_view superName = {}) {
        return DefineClass(std::move(name), superName,
                           {sizeof(Block), std::max(alignof(Block), alignof(int32_t)), &typeid(Block),
                            [](HostObject*, void* block) { new (block) Block(); },
                            [](HostObject*, void* block) { static_cast<Block*>(block)->~Block(); }});
    }

    Class* FindClass(std::string_view name);

    // Any arguments go to the constructor, which is the method that has the class's name.
    template <typename... Arguments>
    Object New(std::string_view className, const Arguments&... arguments) {
        Object object = objects_.Create(GetClass(className), Version());
        if constexpr (sizeof...(Arguments) > 0) object.Call(className, arguments...);
        return object;
    }

    // Calls a global method that a plug-in registered.
    template <typename Result = void, typename... Arguments>
    Result Call(std::string_view method, const Arguments&... arguments) {
        return CallWith(method, {Value(arguments)...}).template As<Result>();
    }

    // The class names of the exceptions that plug-ins have raised since the last call.
    std::vector<std::string> TakeRaised() { return std::exchange(raised_, {}); }

    LiveCounts Live();

    // For the entries.
    ObjectTable& Objects() { return objects_; }
    StringLedger* Ledger() { return options_.countStrings ? &ledger_ : nullptr; }
    CharacterIndex& Texts() { return texts_; }
    void NoteRegistration(Registration registration) { registrations_.push_back(registration); }
    void AddGlobalMethod(Method method) { globalMethods_.push_back(std::move(method)); }
    void Raise(const Object& exception) { raised_.push_back(exception.ClassName()); }
    void CountPictureLock(int change) { pictureLocks_ += change; }

private:
    const Class& GetClass(std::string_view name);
    Value CallWith(std::string_view name, std::vector<Value> arguments);

    static constinit inline Host* current_ = nullptr;

    HostOptions options_;
    struct EntryNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    std::unordered_map<std::string, host::HostFunction, EntryNameHash, std::equal_to<>> entries_;
    std::vector<platform::Module> plugins_;
    std::vector<Registration> registrations_;
    std::deque<Class> classes_;
    std::vector<Method> globalMethods_;
    ObjectTable objects_;
    StringLedger ledger_;
    CharacterIndex texts_;
    std::vector<std::string> raised_;
    int pictureLocks_ = 0;
    bool refusesInstances_ = false;
};

inline HostString* HandOver(CountedString string) {
    if (StringLedger* ledger = Host::Current().Ledger()) ledger->Enter(string);
    return static_cast<HostString*>(string.Detach());
}

}  // namespace qz::standin
