#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/glyph_orders.h"
#include "generators/command_context.h"

namespace dotmold {

using GlyphBuffer = std::array<std::uint8_t, 32>;

inline constexpr const char* kHorizontalLabel = "横向取模";
inline constexpr const char* kVerticalLabel = "纵向取模";
inline constexpr const char* kReverseTickedSuffix = "_字节倒序";
inline constexpr const char* kReverseClearedSuffix = " ";

// The workspace the commands of one window (or one command-line run) share:
// two glyph buffers and the extraction settings. Only initWorkspace and the
// setters write the settings. It is handed to each command in its
// CommandContext.
struct Workspace {
    GlyphBuffer rowBytes{};
    GlyphBuffer columnBytes{};
    bool horizontalScan = false;
    bool byteReverse = false;
    bool writeBin = false;
    std::string modeLabel;
    std::string reverseSuffix;
};

// Start-up values: horizontal scan, mode label "横向取模", empty suffix.
// byteReverse, writeBin and the buffers keep what they hold (false, zeros at start).
void initWorkspace(Workspace& ws);
void setScanMode(Workspace& ws, bool horizontal);
// Ticked gives the suffix "_字节倒序"; cleared gives one space, never the empty text again.
void setByteReverse(Workspace& ws, bool ticked);
void setWriteBin(Workspace& ws, bool ticked);

// The order in which a press of `command` writes its glyphs under these settings.
GlyphOrder pressOrder(const Workspace& ws, GeneratingCommand command);

}  // namespace dotmold
