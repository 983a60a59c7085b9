/*
 * Drives the shared workspace through its free setters and reads the flags and label texts back
 * after each step. The fixture resets that one object before each test, so the expected start-up
 * values hold whatever test ran before.
 */
#include "core/workspace.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

class WorkspaceTest : public ::testing::Test {
  protected:
    // Assigning a default Workspace wipes what an earlier test left; initWorkspace() must come
    // after it, since the assignment would overwrite what it sets.
    void SetUp() override {
        workspace() = Workspace{};
        initWorkspace();
    }
};

TEST_F(WorkspaceTest, StartUpValues) {
    const Workspace& ws = workspace();
    EXPECT_TRUE(ws.horizontalScan);
    EXPECT_FALSE(ws.byteReverse);
    EXPECT_FALSE(ws.writeBin);
    EXPECT_EQ(ws.modeLabel, "横向取模");
    EXPECT_EQ(ws.reverseSuffix, "");
    EXPECT_EQ(ws.rowBytes, GlyphBuffer{});
    EXPECT_EQ(ws.columnBytes, GlyphBuffer{});
}

TEST_F(WorkspaceTest, ScanModeChangesLabelButNeverTheSuffix) {
    setScanMode(false);
    EXPECT_FALSE(workspace().horizontalScan);
    EXPECT_EQ(workspace().modeLabel, "纵向取模");
    EXPECT_EQ(workspace().reverseSuffix, "");
    setByteReverse(true);
    setScanMode(true);
    EXPECT_EQ(workspace().modeLabel, "横向取模");
    EXPECT_EQ(workspace().reverseSuffix, "_字节倒序");
    EXPECT_TRUE(workspace().byteReverse);
}

TEST_F(WorkspaceTest, ClearingByteReverseLeavesOneSpace) {
    setByteReverse(true);
    EXPECT_EQ(workspace().reverseSuffix, "_字节倒序");
    // Off after on leaves a suffix of one space, unlike the empty one at start-up, so the two
    // states can't be compared as equal.
    setByteReverse(false);
    EXPECT_FALSE(workspace().byteReverse);
    EXPECT_EQ(workspace().reverseSuffix, " ");
}

TEST_F(WorkspaceTest, WriteBinIsIndependent) {
    setWriteBin(true);
    EXPECT_TRUE(workspace().writeBin);
    EXPECT_EQ(workspace().reverseSuffix, "");
    setWriteBin(false);
    EXPECT_FALSE(workspace().writeBin);
}

}  // namespace
}  // namespace dotmold
