#include "codegen/LinkedProgram.h"

#include <algorithm>

namespace qz {
namespace {

constexpr char kUnit[] = "minilinker";

}  // namespace

LinkedProgram::LinkedProgram(SmartRef<CodeObject> code, platform::ExecutableMemory pages, std::vector<uint8_t> data,
                             SimpleVector<CountedString> strings)
    : code_(std::move(code)),
      pages_(std::move(pages)),
      data_(std::move(data)),
      dataAsLinked_(data_),
      strings_(std::move(strings)) {}

void LinkedProgram::Run(runtime::ScriptEventSink& sink) {
    runtime::RunRecord run(sink);
    Run(run);
}

void LinkedProgram::Run(runtime::RunRecord& run) {
    if (!Verify(static_cast<bool>(pages_), kUnit, 589)) return;
    std::ranges::copy(dataAsLinked_, data_.begin());
    run.Execute(reinterpret_cast<runtime::ProgramEntry>(pages_.Bytes().data()), pages_.Bytes());
}

}  // namespace qz
