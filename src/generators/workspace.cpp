/*
 * Changes the shared settings together with the label texts that describe them, so that flag and
 * text cannot drift apart, and derives a press's glyph order from them.
 */
#include "generators/workspace.h"

namespace dotmold {

void initWorkspace(Workspace& ws) {
    ws.horizontalScan = true;
    ws.modeLabel = kHorizontalLabel;
    ws.reverseSuffix.clear();
}

void setScanMode(Workspace& ws, bool horizontal) {
    ws.horizontalScan = horizontal;
    ws.modeLabel = horizontal ? kHorizontalLabel : kVerticalLabel;
}

void setByteReverse(Workspace& ws, bool ticked) {
    ws.byteReverse = ticked;
    ws.reverseSuffix = ticked ? kReverseTickedSuffix : kReverseClearedSuffix;
}

void setWriteBin(Workspace& ws, bool ticked) { ws.writeBin = ticked; }

GlyphOrder pressOrder(const Workspace& ws, GeneratingCommand command) {
    // writeBin is not passed on, as it has no part in the order.
    return emittedOrder(command, OrderSettings{ws.horizontalScan, ws.byteReverse});
}

}  // namespace dotmold
