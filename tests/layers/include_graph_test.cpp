// The libraries of src/ include one another only downward: each folder is one
// library, the table below lists them from the bottom of the pipeline to the
// front ends, and a library may include the headers of its own folder and of
// the libraries listed before it. A cycle between folders is reported as such,
// whatever the table says.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fixture_fonts.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. A library (a folder of src/) may include what stands above
// it in this list, never what stands below it.
const std::vector<std::string> kLibraryOrder = {
    "core",        // errors, files, text, characters: no other library
    "lazy",        // FreeType, fontconfig and libpng loaded at their first call
    "engine",      // layouts, displays, glyph sources and placement
    "fontdata",    // the font data files and FreeType rendering of them
    "fonts",       // glyph sources through FreeType and fontconfig
    "output",      // the source model and its renderers
    "generators",  // the window's specified commands
    "library",     // the Hzk16 glyphs as one image file
    "scan",        // which characters a firmware's sources use
    "subset",      // subset fonts of those characters
    "patch",       // pixel fixes and their file
    "inspect",     // decoding and drawing glyphs to look at
    "picture",     // pictures to pixels
    "project",     // dotmold.toml and the build of its fonts
    "jobs",        // the pipeline's jobs, run by both front ends
    "cli",         // the command line
    "ui/workbench", "ui",
};

struct Include {
    fs::path file;  // relative to src/
    int line;
    std::string header;  // as written between the quotes
};

// The folder of src/ that a path (relative to src/) belongs to: the longest
// listed folder it lies in, else its first part.
std::string libraryOf(const fs::path& relative, const std::vector<std::string>& order) {
    const std::string path = relative.generic_string();
    std::string best;
    for (const std::string& library : order) {
        if (path.starts_with(library + "/") && library.size() > best.size()) best = library;
    }
    if (!best.empty()) return best;
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<Include> quotedIncludes(const fs::path& sourceRoot) {
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            const std::size_t start = text.find_first_not_of(" \t");
            if (start == std::string::npos || text.compare(start, 8, "#include") != 0) continue;
            const std::size_t open = text.find('"', start);
            const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
            if (close == std::string::npos) continue;
            includes.push_back({fs::relative(entry.path(), sourceRoot), line,
                                text.substr(open + 1, close - open - 1)});
        }
    }
    std::sort(includes.begin(), includes.end(),
              [](const Include& a, const Include& b) { return a.file < b.file; });
    return includes;
}

using FolderGraph = std::map<std::string, std::set<std::string>>;

// One cycle of the graph as "a -> b -> a", if it has one.
std::optional<std::string> findCycle(const FolderGraph& graph) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<std::string> found;
    auto visit = [&](auto& self, const std::string& node) -> void {
        state[node] = 1;
        path.push_back(node);
        if (const auto edges = graph.find(node); edges != graph.end()) {
            for (const std::string& next : edges->second) {
                if (found) break;
                if (state[next] == 1) {
                    std::string text;
                    for (auto at = std::find(path.begin(), path.end(), next); at != path.end();
                         ++at) {
                        text += *at + " -> ";
                    }
                    found = text + next;
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& [node, edges] : graph) {
        if (!found && state[node] == 0) visit(visit, node);
    }
    return found;
}

// Every include that runs up the order or names no library of the table, and
// a cycle between folders; empty when the tree keeps to the order.
std::vector<std::string> includeGraphProblems(const fs::path& sourceRoot,
                                              const std::vector<std::string>& order) {
    auto rank = [&](const std::string& library) -> std::optional<std::size_t> {
        const auto at = std::find(order.begin(), order.end(), library);
        if (at == order.end()) return std::nullopt;
        return static_cast<std::size_t>(at - order.begin());
    };
    std::vector<std::string> problems;
    FolderGraph graph;
    for (const Include& include : quotedIncludes(sourceRoot)) {
        const std::string where =
            include.file.generic_string() + ":" + std::to_string(include.line) + ": ";
        const std::string from = libraryOf(include.file, order);
        const std::string to = libraryOf(include.header, order);
        if (to.empty()) continue;  // a header beside the file, included by its bare name
        if (from != to) graph[from].insert(to);
        const auto fromRank = rank(from);
        const auto toRank = rank(to);
        if (!fromRank || !toRank) {
            problems.push_back(where + "'" + (fromRank ? to : from) +
                               "' is no library of the order: add it to kLibraryOrder");
        } else if (*toRank > *fromRank) {
            problems.push_back(where + from + " includes \"" + include.header + "\" of " + to +
                               ", a library above it");
        }
    }
    if (const std::optional<std::string> cycle = findCycle(graph)) {
        problems.push_back("the folders include one another in a cycle: " + *cycle);
    }
    return problems;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeGraphTest, NoLibraryOfTheTreeIncludesOneAboveIt) {
    const std::vector<std::string> problems =
        includeGraphProblems(fs::path(DOTMOLD_SOURCE_DIR) / "src", kLibraryOrder);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(IncludeGraphTest, EveryFolderOfTheTreeIsInTheOrder) {
    for (const auto& entry : fs::directory_iterator(fs::path(DOTMOLD_SOURCE_DIR) / "src")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(kLibraryOrder.begin(), kLibraryOrder.end(), name), kLibraryOrder.end())
            << "src/" << name << " is no library of kLibraryOrder";
    }
}

// A small tree that breaks the rules: low includes high, and two libraries
// that the order does not rank include each other.
class IncludeGraphFixture : public ::testing::Test {
  protected:
    void write(const std::string& relative, const std::string& text) {
        const fs::path path = dir_.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    std::vector<std::string> problems(const std::vector<std::string>& order) {
        return includeGraphProblems(dir_.path(), order);
    }

  private:
    dotmold::testing::TempDir dir_;
};

TEST_F(IncludeGraphFixture, ADownwardIncludeAndABareNamePass) {
    write("low/a.h", "#pragma once\n#include <vector>\n");
    write("low/a.cpp", "#include \"low/a.h\"\n#include \"a_table.h\"\n");
    write("high/b.cpp", "  #include \"low/a.h\"  // a comment\n");
    EXPECT_TRUE(problems({"low", "high"}).empty()) << joined(problems({"low", "high"}));
}

TEST_F(IncludeGraphFixture, AnUpwardIncludeIsNamedWithItsLine) {
    write("low/a.cpp", "#include <string>\n\n#include \"high/b.h\"\n");
    write("high/b.h", "#pragma once\n");
    EXPECT_EQ(problems({"low", "high"}),
              std::vector<std::string>{
                  "low/a.cpp:3: low includes \"high/b.h\" of high, a library above it"});
}

TEST_F(IncludeGraphFixture, ACycleIsNamedAndAnUnlistedLibraryToo) {
    write("x/a.cpp", "#include \"y/b.h\"\n");
    write("y/b.cpp", "#include \"x/a.h\"\n");
    const std::vector<std::string> found = problems({"core"});
    ASSERT_EQ(found.size(), 3u) << joined(found);
    EXPECT_EQ(found[0], "x/a.cpp:1: 'x' is no library of the order: add it to kLibraryOrder");
    EXPECT_EQ(found[1], "y/b.cpp:1: 'y' is no library of the order: add it to kLibraryOrder");
    EXPECT_EQ(found[2], "the folders include one another in a cycle: x -> y -> x");
}

TEST_F(IncludeGraphFixture, ANestedFolderIsALibraryOfItsOwn) {
    write("ui/window.cpp", "#include \"ui/panel/panel.h\"\n");
    write("ui/panel/panel.cpp", "#include \"ui/window.h\"\n");
    const std::vector<std::string> found = problems({"ui/panel", "ui"});
    ASSERT_EQ(found.size(), 2u) << joined(found);
    EXPECT_EQ(found[0],
              "ui/panel/panel.cpp:1: ui/panel includes \"ui/window.h\" of ui, a "
              "library above it");
    EXPECT_EQ(found[1], "the folders include one another in a cycle: ui -> ui/panel -> ui");
}

}  // namespace
