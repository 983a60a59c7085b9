#include "cli/input_text.h"

#include "core/files.h"
#include "core/text_encoding.h"

namespace dotmold {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string invalidInput(const std::string& where, const char* encoding, std::size_t offset) {
    return where + " is not valid " + encoding + ": invalid byte at offset " +
           std::to_string(offset);
}

Expected<std::string> readWholeFile(const std::string& path) {
    return readFileWithin(path, kTextLimit, "input file " + path);
}

// A text file's final line break ends the file, not the text.
void dropFinalLineBreak(std::string& text) {
    if (text.ends_with("\r\n")) {
        text.resize(text.size() - 2);
    } else if (text.ends_with("\n")) {
        text.pop_back();
    }
}

}  // namespace

Expected<std::string> readInputText(const TextSource& source) {
    if (!source.file) {
        if (auto bad = firstInvalidUtf8(source.argument)) {
            return Expected<std::string>::failure(invalidInput("TEXT", "UTF-8", *bad));
        }
        return toCrLf(source.argument);
    }
    Expected<std::string> raw = readWholeFile(*source.file);
    if (!raw) return raw;
    std::string text = std::move(*raw);
    const std::string where = "input file " + *source.file;
    std::size_t skipped = 0;  // bytes dropped from the start of the file
    // Editors on Windows begin UTF-8 files with a byte order mark; it is no character.
    if (source.fileEncoding == Encoding::Utf8 && text.starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
        skipped = kByteOrderMark.size();
    }
    dropFinalLineBreak(text);
    if (source.fileEncoding == Encoding::Gbk) {
        Conversion converted = cp936ToUtf8(text);
        if (converted.failedAt) {
            return Expected<std::string>::failure(invalidInput(where, "GBK", *converted.failedAt));
        }
        text = std::move(converted.text);
    } else if (auto bad = firstInvalidUtf8(text)) {
        return Expected<std::string>::failure(invalidInput(where, "UTF-8", skipped + *bad));
    }
    return toCrLf(text);
}

}  // namespace dotmold
