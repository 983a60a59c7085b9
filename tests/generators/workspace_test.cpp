/*
 * Checks the start-up state of the workspace and what its three setters change. Every test starts
 * from a freshly initialised one, because the reverse suffix depends on earlier calls: empty at
 * start-up, but one space once byte reverse has been cleared.
 */
#include "generators/workspace.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override { initWorkspace(ws); }
    Workspace ws;  // a fresh one for every test
};

TEST_F(WorkspaceTest, StartUpValues) {
    EXPECT_TRUE(ws.horizontalScan);
    EXPECT_FALSE(ws.byteReverse);
    EXPECT_FALSE(ws.writeBin);
    EXPECT_EQ(ws.modeLabel, "横向取模");
    EXPECT_EQ(ws.reverseSuffix, "");
    EXPECT_EQ(ws.rowBytes, GlyphBuffer{});
    EXPECT_EQ(ws.columnBytes, GlyphBuffer{});
}

TEST_F(WorkspaceTest, ScanModeChangesLabelButNeverTheSuffix) {
    setScanMode(ws, false);
    EXPECT_FALSE(ws.horizontalScan);
    EXPECT_EQ(ws.modeLabel, "纵向取模");
    EXPECT_EQ(ws.reverseSuffix, "");
    setByteReverse(ws, true);
    // Byte reverse was set during column scan; its flag and suffix both have to outlive the return
    // to row scan.
    setScanMode(ws, true);
    EXPECT_EQ(ws.modeLabel, "横向取模");
    EXPECT_EQ(ws.reverseSuffix, "_字节倒序");
    EXPECT_TRUE(ws.byteReverse);
}

TEST_F(WorkspaceTest, ClearingByteReverseLeavesOneSpace) {
    setByteReverse(ws, true);
    EXPECT_EQ(ws.reverseSuffix, "_字节倒序");
    setByteReverse(ws, false);
    EXPECT_FALSE(ws.byteReverse);
    EXPECT_EQ(ws.reverseSuffix, " ");
}

TEST_F(WorkspaceTest, WriteBinIsIndependent) {
    setWriteBin(ws, true);
    EXPECT_TRUE(ws.writeBin);
    EXPECT_EQ(ws.reverseSuffix, "");
    setWriteBin(ws, false);
    EXPECT_FALSE(ws.writeBin);
}

}  // namespace
}  // namespace dotmold
