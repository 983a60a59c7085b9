/*
 * Looks up glyph byte orders, their names, the layouts they stand for and the option states that
 * yield them in constant tables. glyphOfRecord and recordOfGlyph turn a fixed-size record into
 * pixels and back by handing the order's layout to decodeGlyph and encodeGlyph. commandLayout maps
 * a command's two option boxes to a layout; settingsForOrder searches that mapping backwards and
 * emittedOrder names its result. Two tables are indexed by enum value, so their rows must stand in
 * the order of the enums, while the others are searched row by row.
 */
#include "core/glyph_orders.h"

#include <cassert>

namespace dotmold {

namespace {

struct NamedOrder {
    GlyphOrder order;
    std::string_view name;
    Layout layout;
};

// The members not given here keep Layout's own defaults.
constexpr Layout kRowMsb{Scan::Rows, BitOrder::MsbFirst};
constexpr Layout kRowLsb{Scan::Rows, BitOrder::LsbFirst};
// The column orders are page scans: all columns of the top 8 rows come first, then the next band.
// Scan::Columns would instead put the two bytes of a 16-pixel column side by side.
constexpr Layout kColumnLsb{Scan::Pages, BitOrder::LsbFirst};
constexpr Layout kColumnMsb{Scan::Pages, BitOrder::MsbFirst};

constexpr std::array<NamedOrder, 4> kNamedOrders = {{
    {GlyphOrder::RowMsb, "row-msb", kRowMsb},
    {GlyphOrder::RowLsb, "row-lsb", kRowLsb},
    {GlyphOrder::ColumnLsb, "column-lsb", kColumnLsb},
    {GlyphOrder::ColumnMsb, "column-msb", kColumnMsb},
}};

// What each command writes, by the state of its scan and byte-reverse boxes.
struct CommandLayouts {
    GeneratingCommand command;
    Layout horizontal;
    Layout horizontalReversed;
    Layout vertical;
    // "Reversed" means that the box is ticked, not that the bits run a certain way: for the tables
    // it holds column-lsb, for the single-character arrays column-msb.
    Layout verticalReversed;
};

// The single-character arrays reverse both buffers when the box is ticked;
// the others reverse the column bytes when it is clear, so in vertical scan
// the box means the opposite there. The numbered glyph's result box is
// column-lsb whatever the boxes say.
constexpr std::array<CommandLayouts, 6> kCommandLayouts = {{
    {GeneratingCommand::SingleCharArrays, kRowMsb, kRowLsb, kColumnLsb, kColumnMsb},
    {GeneratingCommand::StructureTable, kRowMsb, kRowLsb, kColumnMsb, kColumnLsb},
    {GeneratingCommand::NumberedGlyph, kColumnLsb, kColumnLsb, kColumnLsb, kColumnLsb},
    {GeneratingCommand::Ascii8x12Table, kRowMsb, kRowLsb, kColumnMsb, kColumnLsb},
    {GeneratingCommand::Ascii8x16Table, kRowMsb, kRowLsb, kColumnMsb, kColumnLsb},
    {GeneratingCommand::ChineseLibrary, kRowMsb, kRowLsb, kColumnMsb, kColumnLsb},
}};

// layoutOf and commandLayout index the tables by the enums.
constexpr bool inEnumOrder() {
    // The loops run over the rows and compare positions, so a new enumerator needs its own row
    // added to the table.
    for (std::size_t i = 0; i < kNamedOrders.size(); ++i) {
        if (static_cast<std::size_t>(kNamedOrders[i].order) != i) return false;
    }
    for (std::size_t i = 0; i < kCommandLayouts.size(); ++i) {
        if (static_cast<std::size_t>(kCommandLayouts[i].command) != i) return false;
    }
    return true;
}
static_assert(inEnumOrder());

// The option states in the order settingsForOrder tries them: the start-up
// state first.
constexpr std::array<OrderSettings, 4> kOptionStates = {{
    {true, false},
    {true, true},
    {false, false},
    {false, true},
}};

struct NamedSize {
    GlyphSize size;
    std::string_view name;
    GlyphDimensions dimensions;
};

// The last number is the record's byte count, which for 8x12 is more than the 12 bytes its rows
// need. The first row also serves as the fallback of glyphDimensions.
constexpr std::array<NamedSize, 3> kSizes = {{
    {GlyphSize::Size16x16, "16x16", {16, 16, 32}},
    {GlyphSize::Size8x16, "8x16", {8, 16, 16}},
    {GlyphSize::Size8x12, "8x12", {8, 12, 16}},
}};

}  // namespace

std::string_view glyphOrderName(GlyphOrder order) {
    for (const NamedOrder& entry : kNamedOrders) {
        if (entry.order == order) return entry.name;
    }
    return {};
}

// The match is exact, so the caller brings the name to lower case and trims it first, as
// parseLayout does.
std::optional<GlyphOrder> parseGlyphOrder(std::string_view name) {
    for (const NamedOrder& entry : kNamedOrders) {
        if (entry.name == name) return entry.order;
    }
    return std::nullopt;
}

bool isRowScan(GlyphOrder order) {
    return order == GlyphOrder::RowMsb || order == GlyphOrder::RowLsb;
}

Layout layoutOf(GlyphOrder order) { return kNamedOrders[static_cast<std::size_t>(order)].layout; }

std::optional<GlyphOrder> glyphOrderOf(const Layout& layout) {
    for (const NamedOrder& entry : kNamedOrders) {
        if (entry.layout == layout) return entry.order;
    }
    return std::nullopt;
}

GlyphDimensions glyphDimensions(GlyphSize size) {
    for (const NamedSize& entry : kSizes) {
        if (entry.size == size) return entry.dimensions;
    }
    return kSizes[0].dimensions;
}

std::string_view glyphSizeName(GlyphSize size) {
    for (const NamedSize& entry : kSizes) {
        if (entry.size == size) return entry.name;
    }
    return {};
}

std::optional<GlyphSize> parseGlyphSize(std::string_view name) {
    for (const NamedSize& entry : kSizes) {
        if (entry.name == name) return entry.size;
    }
    return std::nullopt;
}

PixelGrid glyphOfRecord(std::span<const std::uint8_t> record, GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    assert(record.size() == dimensions.recordBytes);
    const Layout layout = layoutOf(order);
    // An 8x12 glyph in row scan fills 12 of its record's 16 bytes.
    const std::size_t used = bytesPerGlyph(dimensions.width, dimensions.height, layout);
    // decodeGlyph takes only the exact byte count, hence the cut. An 8x12 glyph in row-msb passes
    // 12 bytes; in column-lsb its two bands of 8 columns take all 16.
    Expected<PixelGrid> pixels =
        decodeGlyph(record.first(used), dimensions.width, dimensions.height, layout);
    assert(pixels.ok());
    return std::move(pixels).value();
}

std::vector<std::uint8_t> recordOfGlyph(const PixelGrid& pixels, GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    assert(pixels.width() == dimensions.width && pixels.height() == dimensions.height);
    std::vector<std::uint8_t> record = encodeGlyph(pixels, layoutOf(order));
    // Only 8x12 in row scan grows here, from 12 to 16 bytes; the other sizes and orders already
    // fill their record.
    record.resize(dimensions.recordBytes, 0);
    return record;
}

Layout commandLayout(GeneratingCommand command, OrderSettings settings) {
    const CommandLayouts& entry = kCommandLayouts[static_cast<std::size_t>(command)];
    if (settings.horizontalScan) {
        return settings.byteReverse ? entry.horizontalReversed : entry.horizontal;
    }
    return settings.byteReverse ? entry.verticalReversed : entry.vertical;
}

// The first matching state wins. For NumberedGlyph all four states give column-lsb, so that order
// returns horizontal scan without reversal, and row-msb returns nothing.
std::optional<OrderSettings> settingsForOrder(GeneratingCommand command, GlyphOrder order) {
    for (const OrderSettings& settings : kOptionStates) {
        if (commandLayout(command, settings) == layoutOf(order)) return settings;
    }
    return std::nullopt;
}

GlyphOrder emittedOrder(GeneratingCommand command, OrderSettings settings) {
    // Every entry of the table is a named order.
    return glyphOrderOf(commandLayout(command, settings)).value_or(GlyphOrder::RowMsb);
}

}  // namespace dotmold
