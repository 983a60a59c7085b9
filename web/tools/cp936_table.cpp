// Writes the code page 936 tables of src/core/cp936_table.h as C++ source, made
// from this machine's iconv, for a build whose C library has no converter for
// code page 936 (the page's WebAssembly build). Usage: cp936_table OUTPUT.cpp
#include <iconv.h>

#include <algorithm>
#include <iterator>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/cp936_table.h"

namespace {

// Asks iconv for the character of every byte from 0x80 and of every lead and trail pair, then for
// the encoding of the code points from 0x80 to 0xFFFF. The encodings are not written whole: they
// are reduced to their differences from the inverse of the decoding tables. The output file is
// opened only after those differences are shown to rebuild iconv's encodings exactly, so the order
// of steps in main matters.
struct Converter {
    iconv_t handle;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter() {
        // iconv_open reports failure as -1 cast to the handle type, not as null, and such a handle
        // must not be closed.
        if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
    }
    bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when iconv stops anywhere.
    std::optional<std::string> convert(const std::string& input) const {
        // Puts the converter back in its initial state, since one handle serves thousands of calls
        // and some of them stop with an error.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        // Sixteen bytes are ample, as the callers pass one character of at most three bytes.
        std::string out(16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        // A lone lead byte is incomplete input, which iconv also reports as -1, so it yields
        // nothing.
        if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            inLeft != 0) {
            return std::nullopt;
        }
        out.resize(out.size() - outLeft);
        return out;
    }
};

// Covers code points up to 0xFFFF only, in one to three bytes: 0x4E00 becomes E4 B8 80.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The one BMP code point of a UTF-8 text, or nothing.
std::optional<char32_t> onlyCodePoint(const std::string& s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.size() == 1 && byte(0) < 0x80) return byte(0);
    if (s.size() == 2) return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    if (s.size() == 3) return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    // Four bytes mean a code point above 0xFFFF, which would not fit the 16-bit tables.
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cp936_table OUTPUT.cpp\n";
        return 2;
    }
    const Converter decoder("UTF-8", "CP936");
    const Converter encoder("CP936", "UTF-8");
    if (!decoder.ok() || !encoder.ok()) {
        std::cerr << "cp936_table: this machine's iconv has no CP936 converter "
                     "(install the C library's gconv modules)\n";
        return 1;
    }
    // Entry 0 is byte 0x80; a 0 left in either table marks bytes that gave no single character.
    std::vector<std::uint16_t> single(128, 0);
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (auto text = decoder.convert(std::string(1, static_cast<char>(b)))) {
            if (auto c = onlyCodePoint(*text)) single[b - 0x80] = static_cast<std::uint16_t>(*c);
        }
    }
    // 126 leads (0x81 to 0xFE) by 191 trails (0x40 to 0xFE), row by row: B0 A1 lands at 47 * 191 +
    // 97 = 9074, and FE FE at 24065, the last entry.
    std::vector<std::uint16_t> pairs(126 * 191, 0);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            if (auto text = decoder.convert(bytes)) {
                if (auto c = onlyCodePoint(*text))
                    pairs[(lead - 0x81) * 191 + (trail - 0x40)] = static_cast<std::uint16_t>(*c);
            }
        }
    }
    std::vector<std::uint32_t> encode;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto bytes = encoder.convert(utf8(c));
        if (!bytes || bytes->empty() || bytes->size() > 2) continue;
        std::uint32_t code = static_cast<unsigned char>((*bytes)[0]);
        if (bytes->size() == 2) code = (code << 8) | static_cast<unsigned char>((*bytes)[1]);
        // Code point in the high half, code in the low: 0x4E00 encoded as D2 BB gives 0x4E00D2BB.
        // Counting c upwards leaves the list sorted, as set_difference requires.
        encode.push_back((static_cast<std::uint32_t>(c) << 16) | code);
    }

    // Encoding as the inverse of decoding, with iconv's exceptions, checked
    // whole against iconv's own.
    std::vector<std::uint32_t> inverse = dotmold::cp936::encodingsOf(single, pairs, {}, {});
    // A code point whose code differs between the two lists puts its inverse entry in dropped and
    // iconv's entry in added.
    std::vector<std::uint32_t> dropped, added;
    std::set_difference(inverse.begin(), inverse.end(), encode.begin(), encode.end(),
                        std::back_inserter(dropped));
    std::set_difference(encode.begin(), encode.end(), inverse.begin(), inverse.end(),
                        std::back_inserter(added));
    // This must run before the closing zeros are pushed below, which are not real exceptions.
    if (dotmold::cp936::encodingsOf(single, pairs, dropped, added) != encode) {
        std::cerr
            << "cp936_table: the encoding table made from the decoding tables is not iconv's\n";
        return 1;
    }

    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by web/tools/cp936_table.cpp from the building machine's iconv.\n"
           "#include \"core/cp936_table.h\"\n\nnamespace dotmold::cp936 {\n\n";
    const auto writeArray = [&out](const char* type, const char* name, const auto& values) {
        out << "const " << type << " " << name << "[" << values.size() << "] = {";
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Goes back to decimal after each value, because the same stream prints array sizes
            // and counts in decimal.
            out << (i % 12 == 0 ? "\n" : " ") << "0x" << std::hex << values[i] << std::dec << ",";
        }
        out << "\n};\n\n";
    };
    writeArray("std::uint16_t", "kSingleBytes", single);
    writeArray("std::uint16_t", "kPairs", pairs);
    // An array of no entries is not C++: each holds one more, which the count leaves out.
    dropped.push_back(0);
    added.push_back(0);
    writeArray("std::uint32_t", "kEncodingsDropped", dropped);
    // With no exceptions the array holds just the extra 0 and the count is 0.
    out << "const std::size_t kEncodingsDroppedCount = " << dropped.size() - 1 << ";\n\n";
    writeArray("std::uint32_t", "kEncodingsAdded", added);
    out << "const std::size_t kEncodingsAddedCount = " << added.size() - 1
        << ";\n\n}  // namespace dotmold::cp936\n";
    // Closing flushes the buffered text, so the test below also catches a write that fails only at
    // the end, as well as a failed open.
    out.close();
    if (!out) {
        std::cerr << "cp936_table: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
