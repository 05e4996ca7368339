// qzrun: runs a script file in the stand-in host, through the script plug-in that lies beside the program.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>

#include "standin/host/Host.h"
#include "standin/host/Script.h"
#include "standin/qzrun/Console.h"

namespace qz::standin {
namespace {

constexpr char kUsage[] = "usage: qzrun [--check] [--slice N] FILE";
constexpr char kHelp[] = R"(
Compiles and runs a script. Print writes a line to standard output, and Input
reads one from standard input. Input shows its prompt on standard error, and
only when standard input is a terminal (on Windows also NUL). All text is
UTF-8.

On Linux, when standard output is not a terminal, what Print writes waits in
a buffer of a few KB until that fills or the script ends, so a run stopped from
outside (a timeout, Ctrl-C) loses what was still there.

  --check    only compile
  --slice N  run in time slices, by PartialRun(N)
  --help     show this text

Exit status: 0 success, 1 compile error, 2 unhandled exception, 3 cannot run,
4 failed assertion, 5 a built-in function ran out of memory.
)";

enum ExitStatus { kSuccess, kCompileError, kUnhandledException, kCannotRun, kFailedAssertion };
static_assert(kOutOfMemoryStatus == kFailedAssertion + 1);

struct Options {
    bool help = false;
    bool check = false;
    std::optional<int32_t> slice;
    std::string file;
};

std::optional<int32_t> ParseInteger(std::string_view text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end()) return std::nullopt;
    return value;
}

std::optional<Options> ParseOptions(std::span<char*> arguments) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--slice" && ++i < arguments.size()) {
            options.slice = ParseInteger(arguments[i]);
            if (!options.slice) return std::nullopt;
        } else if (!argument.starts_with('-') && options.file.empty()) {
            options.file = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.file.empty() && !options.help) return std::nullopt;
    return options;
}

void Print(const std::string& text) { std::cout << text << '\n'; }

std::string Input(const std::string& prompt) {
    if (isatty(STDIN_FILENO)) std::cerr << prompt;
    std::string line;
    std::getline(std::cin, line);
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

ExitStatus CannotRun(std::string_view reason) {
    std::cerr << "qzrun: " << reason << '\n';
    return kCannotRun;
}

// Without the memory for the script's text, or for the host to start, there is nothing to run; the message needs none.
ExitStatus OutOfMemory() {
    std::fputs("qzrun: out of memory\n", stderr);
    return kCannotRun;
}

ExitStatus ReportOutcome(const Script& script, const std::string& file) {
    for (const ScriptError& error : script.CompileErrors()) {
        std::cerr << file << ':' << error.line << ": error " << error.number << ": " << error.message << '\n';
    }
    for (const std::string& className : script.Unhandled()) std::cerr << file << ": unhandled " << className << '\n';

    if (!script.CompileErrors().empty()) return kCompileError;
    if (!script.Unhandled().empty()) return kUnhandledException;
    return std::cout.flush() ? kSuccess : CannotRun("cannot write to standard output");
}

ExitStatus RunFile(const Options& options) {
    std::optional<std::string> source = ReadScriptFile(options.file);
    if (!source) return CannotRun("cannot read " + options.file);

    // A host that counts its strings also gets their memory back. Freed by the plug-in, it would stay in that one's
    // pool.
    Host host;
    host.Load(kScriptPlugin);
    Script script(*source);
    source.reset();  // the instance has its own copy, and a long script need not be held once more while it compiles
    script.Instance().On("Print", Print);
    script.Instance().On("Input", Input);

    if (options.check) {
        script.Precompile();
    } else if (options.slice) {
        script.RunInSlices(*options.slice);
    } else {
        script.Run();
    }
    return ReportOutcome(script, options.file);
}

ExitStatus RunArguments(std::span<char*> arguments, const Console& console) {
    std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        std::cerr << kUsage << '\n';
        return kCannotRun;
    }
    if (options->help) {
        std::cout << kUsage << '\n' << kHelp;
        return kSuccess;
    }

    ExitStatus status = RunFile(*options);
    return console.SawAssertionReport() ? kFailedAssertion : status;
}

// Even the options take memory, as a long file name does not fit in a string of its own.
ExitStatus Main(std::span<char*> arguments) {
    PrepareForFullMemory();
    Console console;
    try {
        return RunArguments(arguments, console);
    } catch (const HostError& error) {
        return CannotRun(error.what());
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    } catch (const std::length_error&) {
        return OutOfMemory();
    }
}

}  // namespace
}  // namespace qz::standin

int main(int argc, char** argv) { return qz::standin::Main({argv + 1, argv + argc}); }
