// A program that is ready to run: its code, whose first byte is the entry, and the data block that the code addresses.
// Neither moves for as long as the program lives.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codegen/codestorage.h"
#include "platform/ExecutableMemory.h"
#include "runtime/Run.h"

namespace qz {

class LinkedProgram {
public:
    // `pages` is empty when the code is for another processor, and can only be looked at; `code` is null otherwise.
    // `strings` are the constants that the data block points to.
    LinkedProgram(SmartRef<CodeObject> code, platform::ExecutableMemory pages, std::vector<uint8_t> data,
                  SimpleVector<CountedString> strings);

    // Runs the program on the calling thread, with every global zero, however the last run ended. There is one data
    // block, so a run of this program must end or be abandoned before the next begins. Nothing is thrown.
    void Run(runtime::ScriptEventSink& sink);

    // For a caller that wants to pause the run, and so keeps the record.
    void Run(runtime::RunRecord& run);

    std::span<const uint8_t> Code() const { return pages_ ? pages_.Bytes() : code_->Bytes(); }
    std::span<const uint8_t> Data() const { return data_; }

    // For pages that another program may take, once this one will not run again.
    platform::ExecutableMemory TakePages() { return std::move(pages_); }

private:
    SmartRef<CodeObject> code_;
    platform::ExecutableMemory pages_;
    std::vector<uint8_t> data_;
    const std::vector<uint8_t> dataAsLinked_;
    const SimpleVector<CountedString> strings_;
};

}  // namespace qz
