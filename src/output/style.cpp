/*
 * Maps style names to Style values and back, and hands a source model to the renderer of the
 * chosen style. renderSource and renderHeader take the same path: refuse a bad prefix, fill an
 * empty line break in a copy of the options, divert lookup models to their own renderer, then
 * dispatch by style. A request that a style cannot meet comes back as a failed Expected with a
 * message for the user.
 */
#include "output/style.h"

#include <array>
#include <cctype>

#include "output/renderers.h"

namespace dotmold::output {

namespace {

struct NamedStyle {
    std::string_view name;
    Style style;
};

// parseStyle and styleName both scan this table. A new Style needs a row here and also a place in
// allStyles, in the styleNames text and in the switch of renderSource.
constexpr std::array<NamedStyle, 6> kStyles = {{
    {"keil", Style::Keil},
    {"sdcc", Style::Sdcc},
    {"c", Style::C},
    {"arduino", Style::Arduino},
    {"a51", Style::A51},
    {"python", Style::Python},
}};

// The cast matters because std::isalnum is undefined for negative values other than EOF, and plain
// char may be signed.
bool isIdentifierCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

std::optional<Style> parseStyle(std::string_view name) {
    for (const NamedStyle& named : kStyles) {
        // The match is exact, case included: "Keil" finds nothing.
        if (named.name == name) return named.style;
    }
    return std::nullopt;
}

std::string_view styleName(Style style) {
    for (const NamedStyle& named : kStyles) {
        if (named.style == style) return named.name;
    }
    return "keil";
}

std::string_view styleNames() { return "keil, sdcc, c, arduino, a51 or python"; }

bool styleHasHeader(Style style) {
    return style == Style::Sdcc || style == Style::C || style == Style::Arduino;
}

bool styleTakesNames(Style style) { return style != Style::Keil; }

std::span<const Style> allStyles() {
    // Static storage keeps the array alive after the return, which the span handed out depends on.
    static constexpr std::array<Style, 6> kAll = {Style::Keil,    Style::Sdcc, Style::C,
                                                  Style::Arduino, Style::A51,  Style::Python};
    return kAll;
}

bool isValidPrefix(std::string_view prefix) {
    // An empty prefix passes, since front() is not reached and the loop has nothing to test. "8x_"
    // fails here, "x8_" does not.
    if (!prefix.empty() && std::isdigit(static_cast<unsigned char>(prefix.front()))) return false;
    for (char c : prefix) {
        if (!isIdentifierCharacter(c)) return false;
    }
    return true;
}

namespace {

Expected<std::string> lookupStyleOnly() {
    return Expected<std::string>::failure(
        "a font looked up by code is written in the c style alone (portable C89 that SDCC, "
        "Keil C51 and gcc compile as it is)");
}

}  // namespace

Expected<std::string> renderSource(const SourceModel& model, Style style,
                                   const RenderOptions& options) {
    if (!isValidPrefix(options.prefix)) {
        return Expected<std::string>::failure("the name prefix '" + options.prefix +
                                              "' cannot begin a C name: use letters, digits "
                                              "and '_', not a digit first");
    }
    RenderOptions withBreak = options;
    if (withBreak.lineBreak.empty()) withBreak.lineBreak = style == Style::Keil ? "\n" : "\r\n";
    // Tested before the switch, so that a lookup model does not reach the ordinary renderers.
    if (model.lookup) {
        if (style != Style::C) return lookupStyleOnly();
        return detail::renderLookupSource(model, withBreak);
    }
    switch (style) {
        case Style::Keil:
            return detail::renderKeil(model, withBreak);
        case Style::Sdcc:
        case Style::C:
        case Style::Arduino:
            return detail::renderCFamily(model, style, withBreak);
        case Style::A51:
            return detail::renderA51(model, withBreak);
        case Style::Python:
            return detail::renderPython(model, withBreak);
    }
    // The switch covers every enumerator, so only a value cast from some other number gets here.
    return Expected<std::string>::failure("no such style");
}

Expected<std::string> renderHeader(const SourceModel& model, Style style,
                                   const RenderOptions& options) {
    if (!styleHasHeader(style)) {
        return Expected<std::string>::failure("the " + std::string(styleName(style)) +
                                              " style has no header: use sdcc, c or arduino");
    }
    // renderSource checks the prefix before anything else, so this call yields the same message
    // without rendering.
    if (!isValidPrefix(options.prefix)) return renderSource(model, style, options).status();
    RenderOptions withBreak = options;
    if (withBreak.lineBreak.empty()) withBreak.lineBreak = "\r\n";
    if (model.lookup) {
        if (style != Style::C) return lookupStyleOnly();
        return detail::renderLookupHeader(model, withBreak);
    }
    return detail::renderCFamilyHeader(model, style, withBreak);
}

namespace detail {

std::string hexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[value >> 4] + kDigits[value & 15];
}

}  // namespace detail

std::size_t ByteArray::byteCount() const {
    std::size_t count = 0;
    for (const ByteRow& row : rows) count += row.bytes.size();
    return count;
}

}  // namespace dotmold::output
