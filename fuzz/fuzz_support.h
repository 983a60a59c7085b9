#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/text_boxes.h"
#include "generators/command_context.h"
#include "generators/workspace.h"

namespace dotmold::fuzz {

// Stops the run with a message when an invariant does not hold; libFuzzer
// records the input that did it.
[[noreturn]] void fail(const std::string& what, std::string_view detail = {});
#define DOTMOLD_FUZZ_CHECK(condition, detail) \
    ((condition) ? (void)0 : ::dotmold::fuzz::fail(#condition, (detail)))

// Reads bytes from the front of a fuzz input; missing bytes read as zero.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
        position_ = size_;
        return text;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A directory of its own under /dev/shm (or the temporary directory), made once
// per process and removed at exit.
std::filesystem::path scratchDirectory(const std::string& name);
void removeEntries(const std::filesystem::path& directory);
// Names of the entries of a directory, sorted.
std::vector<std::string> entries(const std::filesystem::path& directory);
// Whether a directory holds a file left behind by an unfinished atomic write.
bool holdsTemporaryFile(const std::filesystem::path& directory);

void writeBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes readBytes(const std::filesystem::path& path);

// Font files filled with a fixed pseudo-random pattern, so every glyph differs.
Bytes patternBytes(std::size_t size, std::uint32_t seed);
void writeFixtureFonts(const std::filesystem::path& directory);

// The window's option controls as the user leaves them, replayed as clicks
// from the window's start-up state.
struct OptionState {
    bool horizontal = true;
    bool check1 = false;
    bool check1Touched = false;
    bool check2 = false;
};

// The window's Load on a fresh workspace, then one click per byte:
// byte % 4: 0 horizontal scan, 1 vertical scan, 2 byte reverse, 3 write bin files.
OptionState replayClicks(Workspace& ws, const std::vector<std::uint8_t>& clicks);

// The six commands of the window's buttons.
struct Command {
    const char* name;
    std::function<void(const CommandContext&)> run;
};
const std::vector<Command>& commands();
enum CommandIndex { kSingle, kStruct, kNumbered, kAscii12, kAscii16, kLibrary, kCommandCount };

// Every byte literal "0x.." of a text in order (padded or not).
std::vector<std::uint8_t> byteLiterals(std::string_view text);

// The name of an ASCII image or the library image for the current settings.
std::string asciiImageName(const Workspace& ws, int rows);

}  // namespace dotmold::fuzz
