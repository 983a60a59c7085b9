#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/source_model.h"
#include "output/style.h"

// The renderers of the single styles, behind renderSource and renderHeader;
// options.lineBreak is set.
namespace dotmold::output::detail {

inline constexpr const char* kLineBreak = "\r\n";

// "0x0A": two uppercase hex digits.
std::string hexByte(std::uint8_t value);

// "/* text */", with any "*/" inside broken up.
std::string cComment(const std::string& text);

// What a file for Arduino begins with: <avr/pgmspace.h> on AVR, an empty
// PROGMEM elsewhere, and <stdint.h>.
const std::vector<std::string>& arduinoPrelude();

// A text built line by line, each line ending with `lineBreak` (CR LF unless
// told); comments in the style's own form.
class LineWriter {
  public:
    using CommentForm = std::string (*)(const std::string& text);
    explicit LineWriter(CommentForm commentForm, std::string lineBreak = kLineBreak)
        : commentForm_(commentForm), lineBreak_(std::move(lineBreak)) {}

    void line(const std::string& text = {}) {
        text_ += text;
        text_ += lineBreak_;
    }
    void comment(const std::string& text) { line(commentForm_(text)); }
    void comments(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) comment(text);
    }
    std::string take() { return std::move(text_); }

  private:
    CommentForm commentForm_;
    std::string lineBreak_;
    std::string text_;
};

// The include guard of a header from the name an #include gives it:
// "gen/menu_font.h" -> "MENU_FONT_H".
std::string includeGuard(const std::string& headerInclude);

// A model holding a lookup font, in the C style.
std::string renderLookupSource(const SourceModel& model, const RenderOptions& options);
std::string renderLookupHeader(const SourceModel& model, const RenderOptions& options);

std::string renderCFamily(const SourceModel& model, Style style, const RenderOptions& options);
std::string renderCFamilyHeader(const SourceModel& model, Style style,
                                const RenderOptions& options);
std::string renderKeil(const SourceModel& model, const RenderOptions& options);
std::string renderA51(const SourceModel& model, const RenderOptions& options);
std::string renderPython(const SourceModel& model, const RenderOptions& options);

}  // namespace dotmold::output::detail
