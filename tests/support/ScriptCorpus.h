// The scripts that the tests run end to end: every <topic>/<name>.qzs below tests/scripts, the examples, and every
// block of the README and of the guides that is fenced as "basic", named after its page and its first line.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "standin/host/Script.h"

namespace qz::test {

struct CorpusScript {
    std::string topic;
    std::string name;
    std::string source;

    std::string FullName() const { return topic + "/" + name; }
};

namespace corpus {

namespace fs = std::filesystem;

// Sorted, because every shard must see the same order.
inline std::vector<fs::path> FilesUnder(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

inline void AddScripts(const fs::path& folder, std::vector<CorpusScript>& scripts) {
    for (const fs::path& path : FilesUnder(folder, ".qzs")) {
        std::string source = standin::ReadScriptFile(path.string()).value_or("");
        scripts.push_back({path.parent_path().filename().string(), path.stem().string(), source});
    }
}

inline void AddFencedScripts(const fs::path& page, std::vector<CorpusScript>& scripts) {
    std::istringstream lines(standin::ReadScriptFile(page.string()).value_or(""));
    bool inScript = false;
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number) {
        if (line.starts_with("```")) {
            inScript = line.starts_with("```basic");
            if (inScript) scripts.push_back({page.stem().string(), "line" + std::to_string(number), ""});
        } else if (inScript) {
            scripts.back().source += line + '\n';
        }
    }
}

}  // namespace corpus

// `root` is the top of the source tree.
inline std::vector<CorpusScript> ReadScriptCorpus(const std::filesystem::path& root) {
    std::vector<CorpusScript> scripts;
    corpus::AddScripts(root / "tests" / "scripts", scripts);
    corpus::AddScripts(root / "examples", scripts);
    corpus::AddFencedScripts(root / "README.md", scripts);
    for (const auto& page : corpus::FilesUnder(root / "docs", ".md")) corpus::AddFencedScripts(page, scripts);
    return scripts;
}

}  // namespace qz::test
