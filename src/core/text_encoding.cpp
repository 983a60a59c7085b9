/*
 * Checks and decodes UTF-8, and converts between it and code page 936 through iconv. Text bound
 * for code page 936 is validated first, so a malformed sequence is reported by its offset before a
 * converter sees it. Each thread keeps one converter for each direction, opened on first use;
 * where DOTMOLD_CP936_TABLE is defined, a table takes over if iconv cannot open one. Failures come
 * back as an offset into the input or as an empty optional.
 */
#include "core/text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef DOTMOLD_CP936_TABLE
#include "core/cp936_table.h"
#endif

namespace dotmold {

namespace {

// The length a lead byte announces, or 0 if it cannot start a sequence: 0x80 to 0xBF are
// continuation bytes, 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards would pass
// U+10FFFF.
std::size_t lengthFromLead(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Where the run of ASCII bytes from `at` ends, eight bytes at a time while
// none of them has its high bit set (most of a C text is ASCII).
std::size_t asciiRunEnd(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    // Needs at <= text.size(), or the unsigned difference wraps round.
    while (text.size() - at >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        // memcpy because the text at this offset need not be aligned for a 64-bit read.
        std::memcpy(&word, text.data() + at, sizeof word);
        // Some byte of these eight is not ASCII; the byte loop below finds which one.
        if ((word & kHighBits) != 0) break;
        at += sizeof word;
    }
    while (at < text.size() && isAscii(text[at])) ++at;
    return at;
}

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

iconv_t handleOf(void* handle) { return static_cast<iconv_t>(handle); }

// The converters of this thread between UTF-8 and code page 936, opened once.
Expected<IconvConverter>& toCp936() {
    // Thread-local because an iconv descriptor carries conversion state that threads must not use
    // at once. A failed open is kept too, so it is not tried again in this thread.
    thread_local Expected<IconvConverter> converter = IconvConverter::open("CP936", "UTF-8");
    return converter;
}

Expected<IconvConverter>& fromCp936() {
    thread_local Expected<IconvConverter> converter = IconvConverter::open("UTF-8", "CP936");
    return converter;
}

}  // namespace

std::string_view encodingName(Encoding encoding) {
    return encoding == Encoding::Gbk ? "gbk" : "utf-8";
}

// Matches the whole name with only ASCII letters folded, whatever the locale; spaces are not
// trimmed. The gb2312 name selects the same encoding as gbk.
std::optional<Encoding> parseEncodingName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
    if (lower == "gbk" || lower == "cp936" || lower == "gb2312") return Encoding::Gbk;
    return std::nullopt;
}

// Returns the sequence's length in bytes, or 0 at the end of the text, for a sequence cut short
// and for a malformed one. The lead byte settles most cases; the second byte alone decides the
// rest, as the four checks below show.
std::size_t validUtf8SequenceAt(std::string_view text, std::size_t i) {
    if (i >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lengthFromLead(lead);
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

// Expects one whole sequence already accepted by validUtf8SequenceAt; nothing is checked here.
char32_t decodeUtf8(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    // The mask strips the length marker from the lead. For E4 B8 AD it is 0xFF >> 4 = 0x0F,
    // leaving 4; the loop then makes 0x138 and finally 0x4E2D.
    char32_t value = lead & (0xFF >> (sequence.size() + 1));
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    }
    return value;
}

std::optional<char32_t> singleCodePoint(std::string_view character) {
    // The empty test is needed because the length 0 returned for an empty text would equal its
    // size, and decodeUtf8 would read a missing byte. Comparing sizes also rejects a second
    // character after the first.
    if (character.empty() || validUtf8SequenceAt(character, 0) != character.size()) {
        return std::nullopt;
    }
    return decodeUtf8(character);
}

// The reverse of decodeUtf8: the lead takes the top bits and each continuation byte six more, so
// U+00E9 becomes C3 A9. The range of the value is not checked.
std::string utf8Of(char32_t character) {
    std::string text;
    if (character < 0x80) {
        text += static_cast<char>(character);
    } else if (character < 0x800) {
        text += static_cast<char>(0xC0 | (character >> 6));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        text += static_cast<char>(0xE0 | (character >> 12));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (character >> 18));
        text += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (character & 0x3F));
    }
    return text;
}

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        i = asciiRunEnd(text, i);
        // The ASCII run reached the end; going on would take the 0 returned there for an invalid
        // sequence.
        if (i == text.size()) break;
        const std::size_t length = validUtf8SequenceAt(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::nullopt;
}

Expected<IconvConverter> IconvConverter::open(const char* to, const char* from) {
    const iconv_t handle = iconv_open(to, from);
    if (handle == kNoHandle) {
        return Expected<IconvConverter>::failure(std::string("iconv cannot convert from ") + from +
                                                 " to " + to +
                                                 " (are the C library's gconv modules installed?)");
    }
    return IconvConverter(handle);
}

IconvConverter::IconvConverter(IconvConverter&& other) noexcept : handle_(other.handle_) {
    // The moved-from object must give up the handle, or both destructors would close it.
    other.handle_ = kNoHandle;
}

IconvConverter& IconvConverter::operator=(IconvConverter&& other) noexcept {
    if (this != &other) {
        if (handleOf(handle_) != kNoHandle) iconv_close(handleOf(handle_));
        handle_ = other.handle_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

IconvConverter::~IconvConverter() {
    if (handleOf(handle_) != kNoHandle) iconv_close(handleOf(handle_));
}

// Converts into the caller's buffer without growing it and returns the bytes written. A buffer
// that is too small gives the same empty optional as a character that cannot be converted, and the
// buffer may then be partly written.
std::optional<std::size_t> IconvConverter::convertInto(std::string_view input,
                                                       std::span<char> out) {
    const iconv_t handle = handleOf(handle_);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    // iconv takes a non-const pointer but only reads the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    return out.size() - outLeft;
}

// Converts until the input is used up or iconv stops at a sequence it cannot convert; the text
// converted before that point is kept in the result.
Conversion IconvConverter::convert(std::string_view input) {
    const iconv_t handle = handleOf(handle_);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    Conversion result;
    std::string& out = result.text;
    // Room for as many bytes as the input: code page 936 never needs more than
    // UTF-8; the other way round the buffer grows as iconv asks. A larger first
    // guess would hold a whole command-line result four times over.
    out.resize(input.size() + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            // Taken as an offset before the resize, which may move the buffer and leave outPtr
            // dangling. With 100 input bytes that become 150, the first 116 bytes run out and the
            // buffer grows to 232.
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // iconv leaves its input pointer at the start of the sequence that failed, so the bytes
        // consumed so far are its offset.
        result.failedAt = input.size() - inLeft;
        break;
    }
    // Cuts off the unused tail, after a failure as well as after success.
    out.resize(out.size() - outLeft);
    return result;
}

Conversion utf8ToCp936(std::string_view utf8) {
    if (auto bad = firstInvalidUtf8(utf8)) return Conversion{{}, bad};
    Expected<IconvConverter>& converter = toCp936();
#ifdef DOTMOLD_CP936_TABLE
    if (!converter) return utf8ToCp936ByTable(utf8);
#endif
    // With neither converter nor table, failure is reported at offset 0, even for an empty text.
    if (!converter) return Conversion{{}, std::size_t{0}};
    // ASCII is the same in code page 936 and most of a C text: only the runs
    // of other characters go through iconv (a valid UTF-8 sequence holds no
    // ASCII byte, so each run is whole characters).
    Conversion result;
    result.text.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t end = asciiRunEnd(utf8, at);
        result.text.append(utf8.substr(at, end - at));
        at = end;
        while (end < utf8.size() && !isAscii(utf8[end])) ++end;
        // The text ended in ASCII, or had nothing else, so no run is left to convert.
        if (end == at) break;
        Conversion run = converter->convert(utf8.substr(at, end - at));
        result.text += run.text;
        if (run.failedAt) {
            // The offset within the run becomes one within the whole text: after two ASCII bytes,
            // a failure at 0 in the run is reported as 2. The text converted so far stays in the
            // result.
            result.failedAt = at + *run.failedAt;
            return result;
        }
        at = end;
    }
    return result;
}

std::optional<std::size_t> utf8ToCp936Into(std::string_view utf8, std::span<char> out) {
    if (firstInvalidUtf8(utf8).has_value()) return std::nullopt;
    Expected<IconvConverter>& converter = toCp936();
#ifdef DOTMOLD_CP936_TABLE
    if (!converter) return utf8ToCp936IntoByTable(utf8, out);
#endif
    if (!converter) return std::nullopt;
    // The whole text goes through iconv in one call, ASCII included, as the result must land in
    // one buffer.
    return converter->convertInto(utf8, out);
}

Conversion cp936ToUtf8(std::string_view cp936) {
    Expected<IconvConverter>& converter = fromCp936();
#ifdef DOTMOLD_CP936_TABLE
    if (!converter) return cp936ToUtf8ByTable(cp936);
#endif
    if (!converter) return Conversion{{}, std::size_t{0}};
    return converter->convert(cp936);
}

// Opens both of this thread's converters if they are not open yet, so that a missing one shows up
// before any text is converted.
Status codePage936Status() {
#ifdef DOTMOLD_CP936_TABLE
    return Status::success();  // the table stands in for a missing converter
#else
    if (!toCp936()) return toCp936().status();
    return fromCp936().status();
#endif
}

std::string toCrLf(std::string_view text) {
    std::string out;
    // The extra sixteenth is a guess at the line breaks to be added; more of them only make the
    // string grow.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, so an existing CR LF is kept and a second pass changes nothing:
        // LF LF becomes CR LF CR LF. A CR on its own stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace dotmold
