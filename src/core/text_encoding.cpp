#include "core/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace dotmold {

namespace {

std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence starting at text[i], or 0 when invalid.
std::size_t validSequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequenceLength(lead);
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
    }
    if (length >= 3) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
        if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
        if (lead == 0xF0 && second < 0x90) return 0;   // overlong
        if (lead == 0xF4 && second >= 0x90) return 0;  // above U+10FFFF
    }
    return length;
}

class IconvHandle {
  public:
    IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~IconvHandle() { iconv_close(handle_); }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // Converts all of `input` into `out`; the number of bytes written, or nothing.
    std::optional<std::size_t> convertInto(std::string_view input, std::span<char> out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(handle_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        return out.size() - outLeft;
    }

    Conversion convert(std::string_view input) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        Conversion result;
        std::string& out = result.text;
        out.resize(input.size() * 4 + 16);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(handle_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                const std::size_t used = out.size() - outLeft;
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            result.failedAt = input.size() - inLeft;
            break;
        }
        out.resize(out.size() - outLeft);
        return result;
    }

  private:
    iconv_t handle_;
};

}  // namespace

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = validSequenceAt(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::nullopt;
}

std::size_t validUtf8SequenceAt(std::string_view text, std::size_t offset) {
    return validSequenceAt(text, offset);
}

namespace {

IconvHandle& utf8ToCp936Handle() {
    thread_local IconvHandle handle("CP936", "UTF-8");
    return handle;
}

}  // namespace

Conversion utf8ToCp936(std::string_view utf8) {
    if (auto bad = firstInvalidUtf8(utf8)) {
        Conversion result;
        result.failedAt = bad;
        return result;
    }
    return utf8ToCp936Handle().convert(utf8);
}

std::optional<std::size_t> utf8ToCp936Into(std::string_view utf8, std::span<char> out) {
    if (firstInvalidUtf8(utf8).has_value()) return std::nullopt;
    return utf8ToCp936Handle().convertInto(utf8, out);
}

Conversion cp936ToUtf8(std::string_view cp936) {
    thread_local IconvHandle handle("UTF-8", "CP936");
    return handle.convert(cp936);
}

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace dotmold
