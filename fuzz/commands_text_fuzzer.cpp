// Every command of the window's buttons, pressed on in-memory text boxes with
// an arbitrary input text and arbitrary option clicks before it, against a fixed set
// of fixture fonts.
//
// Input: byte 0 chooses the command, byte 1 the number of option clicks (low
// three bits) and whether the result and status boxes start non-empty (bit 3), then one
// byte per click; the rest is the input text, bytes as they come (invalid UTF-8, NUL,
// encoded surrogates, a CR alone, very long lines).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/memory_text_boxes.h"
#include "core/text_encoding.h"
#include "fuzz_support.h"
#include "generators/command_context.h"
#include "generators/numbered_glyph.h"
#include "generators/workspace.h"

namespace dotmold::fuzz {
namespace {

// What a run compares against, built by fixture() and only read after that: the directory the
// commands work in, the bytes of the numbered glyph font, and the library image of each of the
// four scan and reverse settings.
struct Fixture {
    std::filesystem::path directory;
    Bytes numberedFont;
    // The library image for [horizontalScan][byteReverse].
    std::array<std::array<Bytes, 2>, 2> libraryImages;
};

// The name is spelled out here and not taken from a Workspace, so a library command that names its
// file differently leaves readBytes in fixture() with nothing to open, and that ends the run.
std::string libraryImageName(bool horizontal, const std::string& suffix) {
    return std::string("Hzk16中文字库_") + (horizontal ? kHorizontalLabel : kVerticalLabel) +
           suffix + ".bin";
}

// Built on the first call and kept for the process, since writing the fonts and running the
// library command four times would be too slow for each input.
const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        f.directory = scratchDirectory("commands");
        writeFixtureFonts(f.directory);
        f.numberedFont = readBytes(f.directory / kNumberedGlyphFileName);
        // Index 1 means horizontal scan for h and byte reverse for r, so the Workspace booleans
        // can index the array directly in checkChineseResult.
        for (int h = 0; h < 2; ++h) {
            for (int r = 0; r < 2; ++r) {
                Workspace ws;
                initWorkspace(ws);
                setScanMode(ws, h == 1);
                setByteReverse(ws, r == 1);
                MemoryTextBoxes boxes;
                commands()[kLibrary].run(CommandContext{boxes, boxes, f.directory, ws});
                const auto path =
                    f.directory / libraryImageName(h == 1, r == 1 ? "_字节倒序" : " ");
                f.libraryImages[h][r] = readBytes(path);
                // Each image is removed once it is in memory, which leaves only the four font
                // files. The entry counts in LLVMFuzzerTestOneInput rely on that number.
                std::filesystem::remove(path);
            }
        }
        return f;
    }();
    return made;
}

// The font library slot of each character, in the bit order given.
Bytes expectedGlyphs(const std::vector<std::string>& characters, const Bytes& image) {
    Bytes expected;
    for (const std::string& character : characters) {
        // The code is dereferenced unchecked, so this may be called only after a command has
        // accepted the text. A slot is 32 bytes: g = 2 gives bytes 64 to 95 of the image.
        const int g = hzk16GlyphIndex(characterCode(character)->value);
        expected.insert(expected.end(), image.begin() + 32 * g, image.begin() + 32 * g + 32);
    }
    return expected;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Checks a successful press of kSingle or kStruct. The bytes in the text are compared with the
// library images, so the two commands and the library command must agree on each glyph, in input
// order and with repeated characters repeated.
void checkChineseResult(const Workspace& ws, int command, const std::string& inputText,
                        const std::string& resultText, const OptionState& options) {
    // A press that succeeded must have had valid UTF-8 to work on; invalid input has to end in a
    // message instead.
    DOTMOLD_FUZZ_CHECK(!firstInvalidUtf8(inputText).has_value(), inputText);
    DOTMOLD_FUZZ_CHECK(!firstInvalidUtf8(resultText).has_value(), resultText);
    const std::vector<std::string> characters = splitCharacters(inputText);
    // The single-character arrays in vertical scan gives the column bytes as columnScan16 builds
    // them without byte reverse, as the library does with it.
    const bool libraryReverse =
        command == kSingle && !ws.horizontalScan ? !ws.byteReverse : ws.byteReverse;
    const Bytes& image = fixture().libraryImages[ws.horizontalScan][libraryReverse];
    DOTMOLD_FUZZ_CHECK(byteLiterals(resultText) == expectedGlyphs(characters, image), resultText);
    if (command == kSingle) {
        DOTMOLD_FUZZ_CHECK(countOf(resultText, "UBYTE code gm") == characters.size(), resultText);
        // Four line ends for each character and no others, which also shows that the old result
        // was replaced: with an empty input the count must be 0, while the old text holds one.
        DOTMOLD_FUZZ_CHECK(countOf(resultText, "\r\n") == 4 * characters.size(), resultText);
    } else {
        // The text must begin with the typedef, so this command too replaces what the result box
        // held.
        DOTMOLD_FUZZ_CHECK(resultText.starts_with("typedef struct typFNT_GB16  // "), resultText);
        DOTMOLD_FUZZ_CHECK(resultText.ends_with("\r\n};") || characters.empty(), resultText);
        // Six line ends belong to the frame and one to each character, so two characters give 8.
        DOTMOLD_FUZZ_CHECK(countOf(resultText, "\r\n") == 6 + characters.size(), resultText);
    }
    (void)options;
}

// Checks a successful press of kNumbered, which appends its text to both the result and the status
// box and keeps what they held before.
void checkNumberedResult(const std::string& inputText, const std::string& oldResult,
                         const std::string& oldStatus, const std::string& resultText,
                         const std::string& statusText) {
    const std::string head = "UBYTE code gm1[]={ \r\n/*--  文字:  " + inputText + "  --*/\r\n";
    DOTMOLD_FUZZ_CHECK(resultText.starts_with(oldResult + head) && resultText.ends_with("};\r\n"),
                       resultText);
    DOTMOLD_FUZZ_CHECK(statusText.starts_with(oldStatus + head) && statusText.ends_with("};\r\n"),
                       statusText);
    // The old text and the head are cut off first, so that only the rows are counted, whatever the
    // input text holds.
    const std::vector<std::uint8_t> rows =
        byteLiterals(statusText.substr(oldStatus.size() + head.size()));
    DOTMOLD_FUZZ_CHECK(rows.size() == 16, statusText);
    DOTMOLD_FUZZ_CHECK(byteLiterals(resultText.substr(oldResult.size() + head.size())).size() == 16,
                       resultText);
    // A plain whole number picks glyph v: the file's bytes 16v to 16v+15.
    const std::optional<double> v = parseGlyphNumber(inputText);
    DOTMOLD_FUZZ_CHECK(v.has_value(), inputText);
    // A fraction such as 0.5 is held to the count of 16 bytes alone. For 12 the status rows must
    // equal bytes 192 to 207 of the font.
    if (*v == static_cast<int>(*v)) {
        const Bytes& font = fixture().numberedFont;
        const auto first = font.begin() + 16 * static_cast<int>(*v);
        DOTMOLD_FUZZ_CHECK(std::equal(rows.begin(), rows.end(), first), statusText);
    }
}

// Compares the size only, then removes the file, so that the directory is back to its four fonts
// for the entry count at the end of the run and for the next input.
void checkImage(const std::string& name, std::size_t size) {
    const auto path = fixture().directory / name;
    DOTMOLD_FUZZ_CHECK(std::filesystem::file_size(path) == size, name);
    std::filesystem::remove(path);
}

// Checks a successful press of either ASCII command: the result box is replaced, and the status
// box gains a note only when bin files are written.
void checkAsciiResult(const Workspace& ws, int rows, const std::string& oldStatus,
                      const std::string& resultText, const std::string& statusText) {
    // The same head, array size and 8x16 comment are expected of both commands; rows changes only
    // the image's name.
    DOTMOLD_FUZZ_CHECK(resultText.starts_with("UBYTE code ASC_MSK[96*16]={ \r\n/*--  8x16"),
                       resultText);
    DOTMOLD_FUZZ_CHECK(resultText.ends_with("'\r\n};") && countOf(resultText, "\r\n") == 98,
                       resultText);
    // 96 characters of 16 bytes make 1536, for the 12-row font as well.
    DOTMOLD_FUZZ_CHECK(byteLiterals(resultText).size() == 96 * 16, resultText);
    // Without the option the status must stay as it was. An image written all the same would show
    // up in the caller's entry count.
    if (!ws.writeBin) {
        DOTMOLD_FUZZ_CHECK(statusText == oldStatus, statusText);
        return;
    }
    const std::string name = asciiImageName(ws, rows);
    DOTMOLD_FUZZ_CHECK(statusText == oldStatus + "已创建文件：" +
                                         (fixture().directory / name).string() +
                                         "\r\n地址计算：字模地址 = ASC码 - 0x20\r\n",
                       statusText);
    checkImage(name, 1536);
}

// Checks a successful press of kLibrary, whose report goes to the status box after the old text.
void checkLibraryResult(const Workspace& ws, const std::string& oldStatus,
                        const std::string& statusText) {
    const std::string name = "Hzk16中文字库_" + ws.modeLabel + ws.reverseSuffix + ".bin";
    DOTMOLD_FUZZ_CHECK(statusText.starts_with(oldStatus + "已创建文件：" +
                                              (fixture().directory / name).string() + "\r\n"),
                       statusText);
    // Counted from the end of the old status, which may hold a line end of its own.
    DOTMOLD_FUZZ_CHECK(countOf(statusText.substr(oldStatus.size()), "\r\n") == 3, statusText);
    // The image is as long as the font file it is made from, whatever the scan mode and byte
    // order.
    checkImage(name, kHzk16Size);
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    const Fixture& f = fixture();
    InputReader input(data, size);
    // Byte 8 gives 8 % 6 = 2, which is kNumbered.
    const int command = input.byte() % kCommandCount;
    const std::uint8_t shape = input.byte();
    // A shape of 0x0B asks for three clicks and non-empty boxes. Clicks missing from a short input
    // read as 0, a click on horizontal scan.
    std::vector<std::uint8_t> clicks(shape & 7);
    for (std::uint8_t& click : clicks) click = input.byte();
    const std::string inputText = input.rest();
    const std::string oldResult = shape & 8 ? "旧的结果\r\n};" : "";
    const std::string oldStatus = shape & 8 ? "旧的状态\r\n" : "";

    Workspace ws;
    const OptionState options = replayClicks(ws, clicks);
    // Copied before the press, so that the settings can be compared afterwards with those the
    // command was given.
    const Workspace settings = ws;
    MemoryTextBoxes boxes(inputText, oldResult, oldStatus);
    commands()[command].run(CommandContext{boxes, boxes, f.directory, ws});

    const std::string resultText = boxes.readText(Box::Result);
    const std::string statusText = boxes.readText(Box::Status);
    const Workspace& after = ws;
    DOTMOLD_FUZZ_CHECK(boxes.readText(Box::Input) == inputText, inputText);
    DOTMOLD_FUZZ_CHECK(
        after.horizontalScan == settings.horizontalScan &&
            after.byteReverse == settings.byteReverse && after.writeBin == settings.writeBin &&
            after.modeLabel == settings.modeLabel && after.reverseSuffix == settings.reverseSuffix,
        "a command changed a setting");
    // Checked before the branch on messages, so it holds for failed and successful presses alike.
    DOTMOLD_FUZZ_CHECK(!holdsTemporaryFile(f.directory), "a temporary file was left behind");
    DOTMOLD_FUZZ_CHECK(boxes.messages().size() <= 1, "more than one message");
    // A message means the press failed, and a failed press must leave no trace: both boxes as they
    // were and no new file.
    if (!boxes.messages().empty()) {
        DOTMOLD_FUZZ_CHECK(resultText == oldResult && statusText == oldStatus,
                           "a failed press changed a box");
        // With every font file whole, only the commands that read the input text may fail.
        DOTMOLD_FUZZ_CHECK(command == kSingle || command == kStruct || command == kNumbered,
                           boxes.messages().front());
        DOTMOLD_FUZZ_CHECK(entries(f.directory).size() == 4, "a failed press wrote a file");
        return 0;
    }
    // From here the press has succeeded, and each command is held to its own rule for which boxes
    // it replaces, extends or leaves alone.
    switch (command) {
        case kSingle:
        case kStruct:
            DOTMOLD_FUZZ_CHECK(statusText == oldStatus, statusText);
            checkChineseResult(ws, command, inputText, resultText, options);
            break;
        case kNumbered:
            checkNumberedResult(inputText, oldResult, oldStatus, resultText, statusText);
            break;
        case kAscii12:
        case kAscii16:
            checkAsciiResult(ws, command == kAscii12 ? 12 : 16, oldStatus, resultText, statusText);
            break;
        // Only kLibrary is left, as command is below kCommandCount. It must not touch the result
        // box.
        default:
            DOTMOLD_FUZZ_CHECK(resultText == oldResult, resultText);
            checkLibraryResult(ws, oldStatus, statusText);
            break;
    }
    // Runs after the checks above, which have removed the images they expected. A fifth entry is
    // therefore a file no check accounted for.
    DOTMOLD_FUZZ_CHECK(entries(f.directory).size() == 4, "an unexpected file was written");
    return 0;
}
