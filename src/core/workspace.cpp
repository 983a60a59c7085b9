/*
 * Keeps one settings object for the whole process, built on first use, and changes a setting
 * together with the text that goes with it.
 */
#include "core/workspace.h"

namespace dotmold {

Workspace& workspace() {
    static Workspace instance;
    return instance;
}

void initWorkspace() {
    Workspace& ws = workspace();
    ws.horizontalScan = true;
    ws.modeLabel = kHorizontalLabel;
    // Left empty here; setByteReverse assigns a suffix for the cleared state as well as the ticked
    // one.
    ws.reverseSuffix.clear();
}

void setScanMode(bool horizontal) {
    Workspace& ws = workspace();
    ws.horizontalScan = horizontal;
    ws.modeLabel = horizontal ? kHorizontalLabel : kVerticalLabel;
}

void setByteReverse(bool ticked) {
    Workspace& ws = workspace();
    ws.byteReverse = ticked;
    ws.reverseSuffix = ticked ? kReverseTickedSuffix : kReverseClearedSuffix;
}

void setWriteBin(bool ticked) { workspace().writeBin = ticked; }

}  // namespace dotmold
