#include "cli/order_option.h"

#include <array>
#include <string_view>

#include "core/glyph_orders.h"
#include "core/workspace.h"

namespace dotmold {

namespace {

struct NamedCommand {
    std::string_view name;
    GeneratingCommand command;
};

constexpr std::array<NamedCommand, 6> kCommands = {{
    {"single", GeneratingCommand::SingleCharArrays},
    {"struct", GeneratingCommand::StructureTable},
    {"numbered", GeneratingCommand::NumberedGlyph},
    {"ascii12", GeneratingCommand::Ascii8x12Table},
    {"ascii16", GeneratingCommand::Ascii8x16Table},
    {"library", GeneratingCommand::ChineseLibrary},
}};

}  // namespace

const char* const kOrderOptionHelp =
    "  --order ORDER        choose the options that make the command emit ORDER:\n"
    "                       row-msb, row-lsb, column-lsb or column-msb (not with\n"
    "                       --horizontal, --vertical or the byte-reverse options;\n"
    "                       'numbered' always writes column-lsb, so only that is taken)\n";

const char* const kControllerOrdersHelp =
    "Display controllers and the orders they take (--order, decode --order):\n"
    "  SSD1306, SH1106, ST7565, UC1701  column-lsb  (page-addressed: each byte is 8\n"
    "                                   vertically adjacent pixels of one column of an\n"
    "                                   8-row page, bit 0 the top)\n"
    "  ST7920-style 12864 graphics RAM  row-msb     (bit 7 the leftmost pixel)\n"
    "  LED matrices                     by their wiring: decode one test glyph in all\n"
    "                                   four orders and take the one that looks right\n\n";

std::optional<std::function<void()>> orderClicks(const std::string& commandName,
                                                 const std::string& orderName,
                                                 std::string& problem) {
    const std::optional<GlyphOrder> order = parseGlyphOrder(orderName);
    if (!order) {
        problem =
            "unknown order '" + orderName + "' (use row-msb, row-lsb, column-lsb or column-msb)";
        return std::nullopt;
    }
    for (const NamedCommand& entry : kCommands) {
        if (entry.name != commandName) continue;
        const std::optional<OrderSettings> settings = settingsForOrder(entry.command, *order);
        if (!settings) {
            problem = "'" + commandName +
                      "' ignores the options: it always writes column-lsb to standard output "
                      "(and row-msb to standard error), so --order can only be column-lsb";
            return std::nullopt;
        }
        return std::function<void()>([settings = *settings] {
            setScanMode(settings.horizontalScan);
            if (settings.byteReverse) setByteReverse(true);
        });
    }
    problem = "--order does not apply to '" + commandName + "'";
    return std::nullopt;
}

}  // namespace dotmold
