/*
 * Turns the name of a byte order into the workspace settings that make a generating command emit
 * it. orderClicks parses the name, asks settingsForOrder whether the command can produce that
 * order, and returns a callable that applies the settings later.
 */
#include "cli/order_option.h"

#include "generators/workspace.h"

namespace dotmold {

const char* const kControllerOrdersHelp =
    "Display controllers and the orders they take (--order, decode --order):\n"
    "  SSD1306, SH1106, ST7565, UC1701  column-lsb  (page-addressed: each byte is 8\n"
    "                                   vertically adjacent pixels of one column of an\n"
    "                                   8-row page, bit 0 the top)\n"
    "  ST7920-style 12864 graphics RAM  row-msb     (bit 7 the leftmost pixel)\n"
    "  LED matrices                     by their wiring: decode one test glyph in all\n"
    "                                   four orders and take the one that looks right\n";

std::string unknownOrderMessage(const std::string& orderName) {
    return "unknown order '" + orderName + "' (use row-msb, row-lsb, column-lsb or column-msb)";
}

Expected<Click> orderClicks(GeneratingCommand command, const std::string& commandName,
                            const std::string& orderName) {
    const std::optional<GlyphOrder> order = parseGlyphOrder(orderName);
    if (!order) return Expected<Click>::failure(unknownOrderMessage(orderName));
    const std::optional<OrderSettings> settings = settingsForOrder(command, *order);
    // The name is known here, but this command cannot emit the order.
    if (!settings) {
        return Expected<Click>::failure(
            "'" + commandName +
            "' ignores the options: it always writes column-lsb to standard output "
            "(and row-msb to standard error), so --order can only be column-lsb");
    }
    // The settings are captured by value because the click runs after this function has returned.
    return Click([settings = *settings](Workspace& ws) {
        setScanMode(ws, settings.horizontalScan);
        // Reversal is only switched on here; without it, the workspace keeps the value it has.
        if (settings.byteReverse) setByteReverse(ws, true);
    });
}

}  // namespace dotmold
