// The command line, run in-process: arbitrary arguments and --input-file
// contents, UTF-8 and GBK.
//
// Input: byte 0 chooses the form. Form 0 gives free arguments: the rest split
// at NUL bytes, the first piece being the input file's content and standard
// input. Forms 1 to 4 give a command and TEXT as the build scripts do, TEXT
// being the rest: 1 as an argument, 2 in a UTF-8 input file, 3 in a GBK input
// file, 4 in a GBK input file with GBK output.
//
// Every path in the arguments is replaced by one of the harness's own (the
// input file, a missing file, a directory, the fixture directory), so nothing
// outside its scratch directories is read or written.

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/text_encoding.h"
#include "fuzz_support.h"

namespace dotmold::fuzz {
namespace {

struct Fixture {
    std::filesystem::path fonts;
    std::filesystem::path work;
    std::vector<std::string> paths;
};

const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        f.fonts = scratchDirectory("cli-fonts");
        writeFixtureFonts(f.fonts);
        f.work = scratchDirectory("cli-work");
        std::filesystem::create_directory(f.work / "folder");
        f.paths = {(f.work / "input.txt").string(), (f.work / "missing.txt").string(),
                   (f.work / "folder").string(), f.fonts.string()};
        return f;
    }();
    return made;
}

std::vector<std::string> splitAtNul(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '\0') {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Keeps the run inside the scratch directories and away from commands that
// build fonts from the system's fonts.
std::vector<std::string> confined(std::vector<std::string> arguments) {
    const Fixture& f = fixture();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string& argument = arguments[i];
        if (argument == "fonts") argument = "single";
        if (argument.starts_with("--dir=")) argument = "--dir=" + f.fonts.string();
        if (argument == "--dir" && i + 1 < arguments.size()) arguments[i + 1] = f.fonts.string();
        if (argument.find('/') != std::string::npos && !argument.starts_with("--dir=")) {
            argument = f.paths[argument.size() % f.paths.size()];
        }
    }
    return arguments;
}

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run run(const std::vector<std::string>& arguments, const std::string& standardInput) {
    std::istringstream in(standardInput);
    std::streambuf* const saved = std::cin.rdbuf(in.rdbuf());
    std::ostringstream out, err;
    // Relative paths (a --png picture, --dir .) land in the work directory.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(fixture().work);
    const int status = runCli(arguments, out, err, fixture().fonts);
    std::filesystem::current_path(cwd);
    std::cin.rdbuf(saved);
    std::cin.clear();
    return {status, out.str(), err.str()};
}

const char* const kTextCommands[] = {"single", "struct", "numbered"};

// Forms 1 to 4: the message for a TEXT that is not valid in its encoding.
void checkInvalidText(int form, const std::string& text, const Run& result) {
    std::string raw = text;
    if (form >= 2) {
        if (raw.ends_with("\r\n")) {
            raw.resize(raw.size() - 2);
        } else if (raw.ends_with("\n")) {
            raw.pop_back();
        }
    }
    std::optional<std::size_t> bad;
    const char* encoding = "UTF-8";
    if (form >= 3) {
        bad = cp936ToUtf8(raw).failedAt;
        encoding = "GBK";
    } else {
        bad = firstInvalidUtf8(raw);
    }
    if (!bad) {
        DOTMOLD_FUZZ_CHECK(result.err.find("is not valid") == std::string::npos, result.err);
        return;
    }
    const std::string where = form == 1 ? "TEXT" : "input file " + fixture().paths[0];
    const std::string message = where + " is not valid " + encoding + ": invalid byte at offset " +
                                std::to_string(*bad) + "\n";
    DOTMOLD_FUZZ_CHECK(result.status == 1 && result.out.empty(), result.err);
    if (form != 4) DOTMOLD_FUZZ_CHECK(result.err == message, result.err + " / " + message);
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    const Fixture& f = fixture();
    InputReader input(data, size);
    const int form = input.byte() % 5;
    const std::uint8_t choice = input.byte();
    const std::string rest = input.rest();

    std::vector<std::string> arguments;
    std::string fileContent = rest;
    if (form == 0) {
        std::vector<std::string> pieces = splitAtNul(rest);
        fileContent = pieces.front();
        arguments.assign(pieces.begin() + 1, pieces.end());
        if (arguments.size() > 24) arguments.resize(24);
        arguments = confined(arguments);
    } else {
        arguments = {"--dir", f.fonts.string()};
        if (choice & 8) arguments.push_back("--vertical");
        if (choice & 16) arguments.push_back("--byte-reverse");
        if (form >= 3) arguments.insert(arguments.end(), {"--input-encoding", "gbk"});
        if (form == 4) arguments.insert(arguments.end(), {"--encoding", "gbk"});
        if (form >= 2) arguments.insert(arguments.end(), {"--input-file", f.paths[0]});
        arguments.push_back(kTextCommands[choice % 3]);
        if (form == 1) arguments.insert(arguments.end(), {"--", rest});
    }
    writeBytes(f.paths[0], Bytes(fileContent.begin(), fileContent.end()));

    const Run result = run(arguments, fileContent);

    DOTMOLD_FUZZ_CHECK(result.status >= 0 && result.status <= 2, result.err);
    if (result.status == 2) DOTMOLD_FUZZ_CHECK(result.out.empty(), result.out);
    if (result.status != 0) DOTMOLD_FUZZ_CHECK(!result.err.empty(), "a failure without a message");
    DOTMOLD_FUZZ_CHECK(!holdsTemporaryFile(f.fonts), "a temporary file was left behind");
    for (const std::string& name : entries(f.fonts)) {
        DOTMOLD_FUZZ_CHECK(name.ends_with(".fnb") || name.ends_with(".bin"), name);
    }
    if (form != 0) checkInvalidText(form, rest, result);
    if (form == 1 || form == 2) {
        if (result.status == 0) DOTMOLD_FUZZ_CHECK(!firstInvalidUtf8(result.out), result.out);
    }
    // Images written by library or --bin runs and pictures of show/decode are cleared.
    for (const std::string& name : entries(f.fonts)) {
        if (name.ends_with(".bin")) std::filesystem::remove(f.fonts / name);
    }
    for (const std::string& name : entries(f.work)) {
        if (name != "folder" && name != "input.txt") std::filesystem::remove_all(f.work / name);
    }
    return 0;
}
