#include "core/glyph_orders.h"

#include <cassert>

namespace dotmold {

namespace {

struct NamedOrder {
    GlyphOrder order;
    std::string_view name;
};

constexpr std::array<NamedOrder, 4> kOrderNames = {{
    {GlyphOrder::RowMsb, "row-msb"},
    {GlyphOrder::RowLsb, "row-lsb"},
    {GlyphOrder::ColumnLsb, "column-lsb"},
    {GlyphOrder::ColumnMsb, "column-msb"},
}};

struct NamedSize {
    GlyphSize size;
    std::string_view name;
    GlyphDimensions dimensions;
};

constexpr std::array<NamedSize, 3> kSizes = {{
    {GlyphSize::Size16x16, "16x16", {16, 16, 32}},
    {GlyphSize::Size8x16, "8x16", {8, 16, 16}},
    {GlyphSize::Size8x12, "8x12", {8, 12, 16}},
}};

// Where pixel (x, y) lives in a record: the byte and the bit within it.
struct BitPlace {
    std::size_t byte;
    int bit;
};

BitPlace placeOf(int x, int y, int width, GlyphOrder order) {
    switch (order) {
        case GlyphOrder::RowMsb:
        case GlyphOrder::RowLsb: {
            const std::size_t byte = static_cast<std::size_t>(y * (width / 8) + x / 8);
            const int offset = x % 8;
            return {byte, order == GlyphOrder::RowMsb ? 7 - offset : offset};
        }
        case GlyphOrder::ColumnLsb:
        case GlyphOrder::ColumnMsb: {
            const std::size_t byte = static_cast<std::size_t>((y / 8) * width + x);
            const int offset = y % 8;
            return {byte, order == GlyphOrder::ColumnLsb ? offset : 7 - offset};
        }
    }
    return {0, 0};
}

}  // namespace

std::string_view glyphOrderName(GlyphOrder order) {
    for (const NamedOrder& entry : kOrderNames) {
        if (entry.order == order) return entry.name;
    }
    return {};
}

std::optional<GlyphOrder> parseGlyphOrder(std::string_view name) {
    for (const NamedOrder& entry : kOrderNames) {
        if (entry.name == name) return entry.order;
    }
    return std::nullopt;
}

bool isRowScan(GlyphOrder order) {
    return order == GlyphOrder::RowMsb || order == GlyphOrder::RowLsb;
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

PixelGrid decodeGlyph(std::span<const std::uint8_t> record, GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    assert(record.size() == dimensions.recordBytes);
    PixelGrid pixels(dimensions.width, dimensions.height);
    for (int y = 0; y < dimensions.height; ++y) {
        for (int x = 0; x < dimensions.width; ++x) {
            const BitPlace place = placeOf(x, y, dimensions.width, order);
            pixels.set(x, y, (record[place.byte] >> place.bit) & 1);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> encodeGlyph(const PixelGrid& pixels, GlyphSize size, GlyphOrder order) {
    const GlyphDimensions dimensions = glyphDimensions(size);
    assert(pixels.width() == dimensions.width && pixels.height() == dimensions.height);
    std::vector<std::uint8_t> record(dimensions.recordBytes, 0);
    for (int y = 0; y < dimensions.height; ++y) {
        for (int x = 0; x < dimensions.width; ++x) {
            if (!pixels.at(x, y)) continue;
            const BitPlace place = placeOf(x, y, dimensions.width, order);
            record[place.byte] = static_cast<std::uint8_t>(record[place.byte] | (1u << place.bit));
        }
    }
    return record;
}

std::optional<OrderSettings> settingsForOrder(GeneratingCommand command, GlyphOrder order) {
    if (command == GeneratingCommand::NumberedGlyph) {
        if (order == GlyphOrder::ColumnLsb) return OrderSettings{true, false};
        return std::nullopt;
    }
    // The single-character arrays reverse both buffers; the others reverse the
    // column bytes when the byte-reverse box is clear, so in vertical scan the
    // box means the opposite there.
    const bool singleRule = command == GeneratingCommand::SingleCharArrays;
    switch (order) {
        case GlyphOrder::RowMsb:
            return OrderSettings{true, false};
        case GlyphOrder::RowLsb:
            return OrderSettings{true, true};
        case GlyphOrder::ColumnLsb:
            return OrderSettings{false, !singleRule};
        case GlyphOrder::ColumnMsb:
            return OrderSettings{false, singleRule};
    }
    return std::nullopt;
}

GlyphOrder emittedOrder(GeneratingCommand command, OrderSettings settings) {
    for (GlyphOrder order : kGlyphOrders) {
        const std::optional<OrderSettings> needed = settingsForOrder(command, order);
        if (command == GeneratingCommand::NumberedGlyph && needed) return order;
        if (needed && needed->horizontalScan == settings.horizontalScan &&
            needed->byteReverse == settings.byteReverse) {
            return order;
        }
    }
    return GlyphOrder::RowMsb;  // not reached: the four orders cover the four option states
}

}  // namespace dotmold
