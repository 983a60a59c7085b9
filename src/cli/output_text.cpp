/*
 * Turns UTF-8 text into the output encoding and writes it to a stream. Results and messages treat
 * a character without a page 936 code differently: a result fails as a whole, so no altered source
 * is written, while a message swaps in a code for that character and goes on.
 */
#include "cli/output_text.h"

#include "cli/exit_status.h"
#include "core/character_code.h"
#include "core/text_encoding.h"

namespace dotmold {

Expected<std::string> encodeOutput(std::string text, Encoding encoding) {
    if (encoding == Encoding::Utf8) return text;
    Conversion converted = utf8ToCp936(text);
    if (converted.failedAt) {
        return Expected<std::string>::failure(
            "the output cannot be written in GBK: the character at byte offset " +
            std::to_string(*converted.failedAt) + " has no code in code page 936");
    }
    return std::move(converted.text);
}

Expected<EncodedTexts> encodeOutputTexts(std::string source, std::optional<std::string> header,
                                         Encoding encoding) {
    // The source goes first, so when both texts have such a character, the failure names the
    // offset in the source.
    Expected<std::string> encodedSource = encodeOutput(std::move(source), encoding);
    if (!encodedSource) return encodedSource.status();
    EncodedTexts texts{std::move(*encodedSource), std::nullopt};
    if (header) {
        Expected<std::string> encodedHeader = encodeOutput(std::move(*header), encoding);
        if (!encodedHeader) return encodedHeader.status();
        texts.header = std::move(*encodedHeader);
    }
    return texts;
}

std::string messageInGbk(std::string_view message) {
    std::string text;
    // Converted one character at a time, so a failure touches that character alone and its
    // neighbours keep their GBK form.
    for (std::string_view character : splitCharacterViews(message)) {
        const Conversion converted = utf8ToCp936(character);
        text += converted.failedAt ? codePointText(character) : converted.text;
    }
    return text;
}

void reportLine(std::ostream& err, const std::string& message, Encoding encoding) {
    err << (encoding == Encoding::Gbk ? messageInGbk(message) : message) << "\n";
}

int writeResult(std::ostream& out, std::ostream& err, const std::string& text) {
    out << text;
    // Flushed before the test, as a full disk may show only when buffered bytes are written.
    out.flush();
    if (out) return kExitSuccess;
    err << kProgramName << ": cannot write standard output\n";
    return kExitFailure;
}

}  // namespace dotmold
