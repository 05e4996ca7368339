// The host's built-in functions, called from PowerPC code. The host's entries are IA-32 functions of this process, so
// each is bound through its signature: the arguments are taken from the emulator as the declaration lists them, and
// passed on as words and doubles, which is all that a String, an Integer or a Color is at the border.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/CaseFolding.h"
#include "engine/BuiltinFunctions.h"
#include "support/powerpc/PowerPCRunner.h"

namespace qz::test {
namespace {

using Word = uint32_t;
using Binder = PowerPCMachine::Address (*)(PowerPCMachine&, host::HostFunction);

template <typename Result, typename... Parameters>
PowerPCMachine::Address Bind(PowerPCMachine& machine, host::HostFunction entry) {
    // The machine by a default capture, as a routine without parameters does not read it.
    return machine.AddRoutine([&, entry]() -> Result {
        std::tuple<Parameters...> arguments{machine.NextArgument<Parameters>()...};  // in their order
        return std::apply(entry.As<Result(Parameters...)>(), arguments);
    });
}

// Keyed by the kinds of the parameters and then of the result: W for a word, D for a Double.
const std::map<std::string, Binder> kBinders = {
    {">D", Bind<double>},
    {">W", Bind<Word>},
    {"D>D", Bind<double, double>},
    {"D>W", Bind<Word, double>},
    {"DD>D", Bind<double, double, double>},
    {"DDD>W", Bind<Word, double, double, double>},
    {"W>D", Bind<double, Word>},
    {"W>W", Bind<Word, Word>},
    {"WD>W", Bind<Word, Word, double>},
    {"WW>W", Bind<Word, Word, Word>},
    {"WWW>W", Bind<Word, Word, Word, Word>},
};

// "Function Mid(text As String, start As Integer) As String" gives "WW>W". One of them spells it "AS".
std::string SignatureOf(std::string declaration) {
    std::ranges::transform(declaration, declaration.begin(), [](char c) { return static_cast<char>(FoldASCII(c)); });
    constexpr std::string_view kAs = " AS ";
    const size_t parametersEnd = declaration.find(')');
    std::string kinds;
    for (size_t at = declaration.find(kAs); at != declaration.npos; at = declaration.find(kAs, at + 1)) {
        if (at > parametersEnd && kinds.find('>') == kinds.npos) kinds += '>';
        kinds += declaration.compare(at + kAs.size(), 6, "DOUBLE") == 0 ? 'D' : 'W';
    }
    return kinds;
}

}  // namespace

void PowerPCRunner::ImportBuiltins(const std::function<host::HostFunction(const std::string&)>& find) {
    imports_.functions.Clear();
    for (const Builtin& builtin : kBuiltins) {
        const host::HostFunction entry = find(builtin.entry);
        if (!entry) continue;
        const auto binder = kBinders.find(SignatureOf(builtin.declaration));
        if (binder == kBinders.end()) throw std::logic_error(std::string("no binder for ") + builtin.declaration);
        const Address routine = binder->second(machine_, entry);
        imports_.functions.Append(
            {reinterpret_cast<void*>(routine), builtin.declaration, ImportKind::Function, nullptr});
    }
}

}  // namespace qz::test
