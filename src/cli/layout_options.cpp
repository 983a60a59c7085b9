/*
 * Settles which bit layout a command works in, from three competing options, and parses the size
 * and offset texts. The constructor registers the options; once the command line is parsed,
 * value() refuses a combination, then takes --layout, --display or a named order. An order given
 * before the command name is the last resort, so it never conflicts with an option after it.
 * Problems come back as failed Status or Expected values.
 */
#include "cli/layout_options.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "cli/order_option.h"
#include "engine/displays.h"

namespace dotmold {

// The three strings are declared before the option pointers in the class, so they are already
// constructed when they are passed on here.
LayoutOptionSet::LayoutOptionSet(CLI::App& app)
    : layoutOption_(addValueOption(app, "--layout", layout_, "L",
                                   "the bit layout, e.g. pages-lsb or\n"
                                   "rows-msb,word16le,invert (see Layouts; default row-msb)")),
      orderOption_(addValueOption(app, "--order", order_, "ORDER",
                                  "the named orders: row-msb, row-lsb, column-lsb or\n"
                                  "column-msb (the layouts of the same names)")),
      displayOption_(addValueOption(app, "--display", display_, "D",
                                    "the layout a display controller wants, e.g.\n"
                                    "SSD1306 (see Displays)")) {}

bool LayoutOptionSet::given() const {
    return layoutOption_->count() + orderOption_->count() + displayOption_->count() > 0;
}

bool LayoutOptionSet::several() const {
    return layoutOption_->count() + orderOption_->count() + displayOption_->count() > 1;
}

Status LayoutOptionSet::atMostOne() const {
    if (several()) return Status::failure("choose one of --layout, --order and --display");
    return Status::success();
}

Expected<Layout> LayoutOptionSet::value(const GlobalOptions& global) const {
    if (Status one = atMostOne(); !one.ok()) return one;
    if (layoutOption_->count() > 0) return parseLayout(layout_);
    if (displayOption_->count() > 0) {
        Expected<DisplayPreset> display = findDisplay(display_);
        if (!display) return display.status();
        return display->layout;
    }
    // The command's own --order beats the global one; with neither, the default Layout applies.
    const std::optional<std::string> order =
        orderOption_->count() > 0 ? std::optional<std::string>(order_) : global.order;
    if (!order) return Layout{};
    const std::optional<GlyphOrder> named = parseGlyphOrder(*order);
    if (!named) return Expected<Layout>::failure(unknownOrderMessage(*order));
    return layoutOf(*named);
}

Expected<CellSize> cellSizeOption(const std::string& text) { return parseCellSize(text); }

namespace {

constexpr int kLargestOffset = 64;

// The whole text must be the number: from_chars stops at the first foreign character, so "3px"
// leaves stop before end, and it accepts neither a leading space nor a plus sign.
std::optional<int> parseOffsetPart(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < -kLargestOffset ||
        value > kLargestOffset) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Both parts are parsed before anything is stored, so a failure leaves the placement untouched. In
// "1,2,3" the first comma splits, y gets "2,3" and is refused.
Status parseOffsetOption(const std::string& text, Placement& placement) {
    const std::size_t comma = text.find(',');
    const std::optional<int> x =
        comma == std::string::npos ? std::nullopt : parseOffsetPart(text.substr(0, comma));
    const std::optional<int> y = comma == std::string::npos
                                     ? std::nullopt
                                     : parseOffsetPart(std::string_view(text).substr(comma + 1));
    if (!x || !y) {
        return Status::failure(
            "--offset takes X,Y, two whole numbers from -64 to 64 (such as "
            "1,-2: one column right, two rows up), not '" +
            text + "'");
    }
    placement.offsetX = *x;
    placement.offsetY = *y;
    return Status::success();
}

std::string layoutsHelp() { return std::string(kLayoutHelp) + "\n" + displayTable(); }

}  // namespace dotmold
