// Every command with a font file of arbitrary length and content: empty, one
// byte short, exactly long enough, longer than needed.
//
// Input: byte 0 chooses the command, byte 1 the option state (bit 0 vertical,
// bit 1 byte reverse ticked, bit 2 byte reverse ticked and cleared again, bit
// 3 write bin files), byte 2 the input text sample, bytes 3 and 4 the file's length:
// mode 0 the rest's own length, mode 1 the needed length minus byte 4, mode 2
// the needed length plus byte 4 times 7, mode 3 exactly the needed length. The
// rest, repeated, is the file's content.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/character_code.h"
#include "core/chinese_glyph.h"
#include "core/memory_text_boxes.h"
#include "fuzz_support.h"
#include "generators/command_context.h"
#include "generators/workspace.h"

namespace dotmold::fuzz {
namespace {

struct Target {
    const char* fileName;
    std::size_t needed;
};

Target targetOf(int command) {
    switch (command) {
        case kNumbered:
            return {kNumberedGlyphFileName, kNumberedGlyphSize};
        case kAscii12:
            return {kAscii8x12FileName, kAscii8x12Size};
        case kAscii16:
            return {kAscii8x16FileName, kAscii8x16Size};
        default:
            return {kHzk16FileName, kHzk16Size};
    }
}

// 啊 is the first slot of zone 16, 齄 the last code of GB2312, the
// ideographic space (0xA1A1) the file's first slot.
const std::vector<std::string>& chineseSamples() {
    static const std::vector<std::string> samples = {"中", "中文", "", "啊齄", "\xE3\x80\x80"};
    return samples;
}
const std::vector<std::string> kNumberSamples = {"0", "76", "0.5", "12", "77", ""};

std::string previousImage() { return "an image from an earlier press"; }

std::string outputName(const Workspace& ws, int command) {
    if (command == kLibrary) return "Hzk16中文字库_" + ws.modeLabel + ws.reverseSuffix + ".bin";
    if ((command == kAscii12 || command == kAscii16) && ws.writeBin) {
        return asciiImageName(ws, command == kAscii12 ? 12 : 16);
    }
    return {};
}

Bytes tiled(const std::string& pattern, std::size_t size) {
    Bytes bytes(size, 0);
    if (pattern.empty()) return bytes;
    std::size_t filled = std::min(pattern.size(), size);
    std::copy_n(pattern.begin(), filled, bytes.begin());
    // Doubling copies: the pattern repeated to the end.
    while (filled < size) {
        const std::size_t step = std::min(filled, size - filled);
        std::copy_n(bytes.begin(), step, bytes.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += step;
    }
    return bytes;
}

}  // namespace
}  // namespace dotmold::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    using namespace dotmold::fuzz;
    static const std::filesystem::path directory = scratchDirectory("fonts");
    removeEntries(directory);

    InputReader input(data, size);
    const int command = input.byte() % kCommandCount;
    const std::uint8_t state = input.byte();
    const std::uint8_t sample = input.byte();
    const std::uint8_t mode = input.byte() % 4;
    const std::uint8_t delta = input.byte();
    const std::string content = input.rest();

    const Target target = targetOf(command);
    std::size_t length = content.size();
    if (mode == 1) length = target.needed - delta;
    if (mode == 2) length = target.needed + 7u * delta;
    if (mode == 3) length = target.needed;
    const Bytes font = tiled(content, length);
    writeBytes(directory / target.fileName, font);

    Workspace ws;
    initWorkspace(ws);
    if (state & 1) setScanMode(ws, false);
    if (state & 6) setByteReverse(ws, true);
    if (state & 4) setByteReverse(ws, false);
    if (state & 8) setWriteBin(ws, true);

    const bool chinese = command == kSingle || command == kStruct;
    const std::string inputText = chinese ? chineseSamples()[sample % chineseSamples().size()]
                                          : kNumberSamples[sample % kNumberSamples.size()];
    const std::string output = outputName(ws, command);
    if (!output.empty())
        writeBytes(directory / output, tiled(previousImage(), previousImage().size()));

    MemoryTextBoxes boxes(inputText, "旧的结果", "旧的状态\r\n");
    commands()[command].run(CommandContext{boxes, boxes, directory, ws});

    DOTMOLD_FUZZ_CHECK(boxes.readText(Box::Input) == inputText, inputText);
    DOTMOLD_FUZZ_CHECK(!holdsTemporaryFile(directory), "a temporary file was left behind");
    DOTMOLD_FUZZ_CHECK(readBytes(directory / target.fileName) == font, "the font file changed");
    const bool numberOk = command != kNumbered || sample % kNumberSamples.size() < 4;
    const bool readsFont = !(chinese && inputText.empty()) && numberOk;
    const bool fits = length >= target.needed;
    if (!readsFont || fits) {
        DOTMOLD_FUZZ_CHECK(boxes.messages().size() == (numberOk ? 0u : 1u),
                           boxes.messages().empty() ? "" : boxes.messages().front());
    } else {
        DOTMOLD_FUZZ_CHECK(boxes.messages().size() == 1, "a short font gave no single message");
        const std::string path = applicationFilePath(directory, target.fileName);
        DOTMOLD_FUZZ_CHECK(boxes.messages().front().find(path) != std::string::npos,
                           boxes.messages().front());
    }
    if (!boxes.messages().empty()) {
        DOTMOLD_FUZZ_CHECK(boxes.readText(Box::Result) == "旧的结果", "Text3 changed");
        DOTMOLD_FUZZ_CHECK(boxes.readText(Box::Status) == "旧的状态\r\n", "Text4 changed");
        if (!output.empty()) {
            DOTMOLD_FUZZ_CHECK(
                readBytes(directory / output) == tiled(previousImage(), previousImage().size()),
                "the previous image did not survive");
        }
        return 0;
    }
    if (!output.empty()) {
        const Bytes image = readBytes(directory / output);
        DOTMOLD_FUZZ_CHECK(image.size() == (command == kLibrary ? kHzk16Size : 1536u), output);
        if (command == kLibrary && ws.horizontalScan && !ws.byteReverse) {
            DOTMOLD_FUZZ_CHECK(std::equal(image.begin(), image.end(), font.begin()),
                               "the horizontal library differs from the font");
        }
    }
    if (chinese && ws.horizontalScan && !ws.byteReverse) {
        // Horizontal scan without byte reverse gives each glyph's stored bytes.
        Bytes expected;
        for (const std::string& character : splitCharacters(inputText)) {
            const int g = hzk16GlyphIndex(characterCode(character)->value);
            expected.insert(expected.end(), font.begin() + 32 * g, font.begin() + 32 * g + 32);
        }
        DOTMOLD_FUZZ_CHECK(byteLiterals(boxes.readText(Box::Result)) == expected,
                           boxes.readText(Box::Result));
    }
    return 0;
}
