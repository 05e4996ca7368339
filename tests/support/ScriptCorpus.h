// The scripts that the tests run end to end: every <topic>/<name>.qzs below tests/scripts, the examples, and every
// block of the README and of the guides that is fenced as "basic", named after its page and its section.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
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

// A block is named after the section that holds it, as "variants" or "what_surprises_people", and a later block of one
// section gets its number, as "exceptions_2": unlike a line number, the name stays when the page changes above it.
inline std::string SectionName(std::string_view heading) {
    std::string name;
    for (char c : heading.substr(std::min(heading.find_first_not_of('#'), heading.size()))) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

inline void AddFencedScripts(const fs::path& page, std::vector<CorpusScript>& scripts) {
    std::istringstream lines(standin::ReadScriptFile(page.string()).value_or(""));
    bool inFence = false, inScript = false;
    std::string section = "top";
    std::map<std::string, int> blocks;  // of each section so far
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```")) {
            inFence = !inFence;
            inScript = inFence && line.starts_with("```basic");
            if (!inScript) continue;
            int block = ++blocks[section];
            std::string name = block == 1 ? section : section + "_" + std::to_string(block);
            scripts.push_back({page.stem().string(), name, ""});
        } else if (inScript) {
            scripts.back().source += line + '\n';
        } else if (!inFence && line.starts_with('#')) {
            section = SectionName(line);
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
