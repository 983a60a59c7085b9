#include "fontdata/gb2312_slots.h"

#include <iconv.h>

#include <stdexcept>
#include <string>

#include "core/text_encoding.h"

namespace dotmold {

namespace {

// glibc's EUC-CN is exactly GB2312; code page 936 also assigns GBK's additions
// inside zones 1 to 9, which a GB2312 font leaves blank.
class Gb2312Decoder {
  public:
    Gb2312Decoder() : handle_(iconv_open("UTF-8", "EUC-CN")) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert from EUC-CN to UTF-8");
        }
    }
    ~Gb2312Decoder() { iconv_close(handle_); }
    Gb2312Decoder(const Gb2312Decoder&) = delete;
    Gb2312Decoder& operator=(const Gb2312Decoder&) = delete;

    bool isGb2312(SlotCode code) {
        char input[2] = {static_cast<char>(code.first), static_cast<char>(code.second)};
        char output[8];
        char* in = input;
        char* out = output;
        std::size_t inLeft = sizeof input;
        std::size_t outLeft = sizeof output;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
               inLeft == 0;
    }

  private:
    iconv_t handle_;
};

// The one code point of a UTF-8 text, or nothing when it holds another count.
std::optional<char32_t> singleCodePoint(const std::string& utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8.size() != length) return std::nullopt;
    if (length == 1) return lead;
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        value = (value << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    }
    return value;
}

}  // namespace

SlotCode slotCode(int slot) {
    return SlotCode{static_cast<std::uint8_t>(slot / 94 + 1 + 0xA0),
                    static_cast<std::uint8_t>(slot % 94 + 1 + 0xA0)};
}

std::vector<std::optional<char32_t>> gb2312SlotCharacters() {
    Gb2312Decoder decoder;
    std::vector<std::optional<char32_t>> characters(kHzk16GlyphCount);
    for (int slot = 0; slot < kHzk16GlyphCount; ++slot) {
        const SlotCode code = slotCode(slot);
        if (!decoder.isGb2312(code)) continue;
        const std::string bytes{static_cast<char>(code.first), static_cast<char>(code.second)};
        const Conversion converted = cp936ToUtf8(bytes);
        if (!converted.failedAt) characters[slot] = singleCodePoint(converted.text);
    }
    return characters;
}

}  // namespace dotmold
