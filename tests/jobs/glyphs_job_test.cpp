/*
 * Runs glyph jobs from a text and a bitmap font to generated source, and checks the bytes, the
 * progress and cancel calls, missing characters, pixel fixes and headers. The fixture writes a
 * font with 中 drawn in it and prepares a 16x16 job; a test adds its text and options, and
 * literals() reads the bytes back out of the source. Where a test runs its job more than once,
 * settings from the earlier runs stay in force.
 */
#include "jobs/glyphs_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/patch_file.h"
#include "support/fixture_fonts.h"

namespace dotmold {
namespace {

constexpr int kZhongSlot = 53 * 94 + 47;  // 中 = 0xD6D0: zone 54, position 48

// 中 as the fixture draws it: a frame of rows 3 to 8 crossed by column 7.
const testing::Drawing kZhong = {
    ".......#........", ".......#........", ".......#........", ".#############..",
    ".#.....#.....#..", ".#.....#.....#..", ".#.....#.....#..", ".#.....#.....#..",
    ".#############..", ".......#........", ".......#........", ".......#........",
    ".......#........", ".......#........", ".......#........", "................",
};

// Every 0xNN literal of a C text, in order.
std::vector<std::uint8_t> literals(const std::string& source) {
    // Takes two digits after each 0x and looks through comments as well, so the whole-list
    // comparisons below also fail on a stray hex number anywhere in the source.
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = source.find("0x"); at != std::string::npos;
         at = source.find("0x", at + 2)) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(source.substr(at + 2, 2), nullptr, 16)));
    }
    return bytes;
}

class GlyphsJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeHzk16(dir.path(), {{kZhongSlot, testing::rowScanBytes(kZhong)}});
        job.font = dir.file("Hzk16.fnb");
        job.placement.cell = {16, 16};
        // The same byte order as rowScanBytes(), so that the job's output can be compared with it
        // directly.
        job.layout = *parseLayout("rows-msb");
    }

    // `count` characters of GB2312's first zone of hanzi (啊阿埃…), each once.
    static std::string hanzi(int count) {
        // The zone runs from 0xB0A1 to 0xB0FE, so count must not pass 94; beyond that the trail
        // byte leaves GB2312's range.
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += testing::cp936Character(static_cast<std::uint16_t>(0xB0A1 + i));
        }
        return text;
    }

    testing::TempDir dir;
    GlyphsJob job;
};

TEST_F(GlyphsJobTest, TheGlyphIsTheDrawingInTheLayoutsBytes) {
    // The line break yields no glyph and the second 中 none of its own, which leaves one.
    job.text = "中\n中";
    const Expected<GlyphsOutput> output = runGlyphsJob(job);
    ASSERT_TRUE(output.ok()) << output.message();
    ASSERT_EQ(output->arrays.glyphs.size(), 1u);
    EXPECT_EQ(literals(output->text.source), testing::rowScanBytes(kZhong));
    EXPECT_FALSE(output->text.header);
}

TEST_F(GlyphsJobTest, ProgressCountsTheCharactersEveryThirtyTwoAndAtTheEnd) {
    job.text = hanzi(40);
    std::vector<std::pair<int, int>> heard;
    JobCallbacks callbacks;
    callbacks.progress = [&heard](int done, int total) { heard.emplace_back(done, total); };
    const Expected<GlyphsOutput> output = runGlyphsJob(job, callbacks);
    ASSERT_TRUE(output.ok()) << output.message();
    // 40 characters make one full step of 32 and a rest of 8, so the last report comes from the
    // end of the job.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{32, 40}, {40, 40}}));
    EXPECT_EQ(output->arrays.glyphs.size(), 40u);
}

TEST_F(GlyphsJobTest, ACancelStopsTheJobBeforeTheNextCharacter) {
    job.text = hanzi(40);
    int asked = 0;
    int reported = 0;
    JobCallbacks callbacks;
    callbacks.progress = [&reported](int, int) { ++reported; };
    // Says no three times and yes the fourth, so the job stops well short of the first progress
    // report at 32 characters.
    callbacks.cancelled = [&asked] { return ++asked > 3; };
    const Expected<GlyphsOutput> output = runGlyphsJob(job, callbacks);
    ASSERT_FALSE(output.ok());
    EXPECT_EQ(output.message(), kCancelled);
    EXPECT_EQ(asked, 4) << "asked once a character until the answer is yes, then no more";
    EXPECT_EQ(reported, 0);
}

TEST_F(GlyphsJobTest, AMissingCharacterFailsUnlessBlankIsAsked) {
    job.text = "中€";
    const Expected<GlyphsOutput> failed = runGlyphsJob(job);
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.message().find("U+20AC"), std::string::npos) << failed.message();
    job.missing = MissingGlyphs::Blank;
    const Expected<GlyphsOutput> blank = runGlyphsJob(job);
    ASSERT_TRUE(blank.ok()) << blank.message();
    ASSERT_EQ(blank->arrays.glyphs.size(), 2u);
    // The blank keeps its character's place after 中 and is flagged; the job succeeds with a
    // warning.
    EXPECT_TRUE(blank->arrays.glyphs[1].missing);
    ASSERT_EQ(blank->warnings.size(), 1u);
    EXPECT_NE(blank->warnings[0].find("U+20AC"), std::string::npos) << blank->warnings[0];
}

TEST_F(GlyphsJobTest, AFixReplacesTheGlyphOfItsFontAndSize) {
    job.text = "中";
    PatchSet patches;
    PixelGrid fix(16, 16);
    fix.set(0, 0, true);
    // The key carries the job's own font path, cell size and character. The job holds only a
    // pointer to the set, which therefore has to outlive the run.
    patches.put(PatchKey{job.font, 16, 16, U'中'}, fix);
    job.patches = &patches;
    const Expected<GlyphsOutput> output = runGlyphsJob(job);
    ASSERT_TRUE(output.ok()) << output.message();
    std::vector<std::uint8_t> expected(32, 0);
    // Only the top-left pixel is lit: the fix stands in for the whole drawing instead of being
    // added to it.
    expected[0] = 0x80;
    EXPECT_EQ(literals(output->text.source), expected);
}

// A header beside a source that declares its own names, as the workbench saves
// them; and the source including the header, as --header FILE writes it.
TEST_F(GlyphsJobTest, AHeaderIsWrittenForTheStylesThatHaveOne) {
    job.text = "中";
    job.writing.style = output::Style::C;
    job.writing.render.prefix = "menu_";
    job.writing.header = "glyphs.h";
    const Expected<GlyphsOutput> beside = runGlyphsJob(job);
    ASSERT_TRUE(beside.ok()) << beside.message();
    ASSERT_TRUE(beside->text.header);
    EXPECT_NE(beside->text.header->find("extern"), std::string::npos);
    EXPECT_NE(beside->text.header->find("menu_gm0"), std::string::npos);
    // Naming a header produces one but does not make the source include it; that takes
    // headerInclude, set below.
    EXPECT_EQ(beside->text.source.find("#include \"glyphs.h\""), std::string::npos);
    EXPECT_EQ(literals(beside->text.source), testing::rowScanBytes(kZhong));

    job.writing.render.headerInclude = "glyphs.h";
    const Expected<GlyphsOutput> including = runGlyphsJob(job);
    ASSERT_TRUE(including.ok()) << including.message();
    EXPECT_NE(including->text.source.find("#include \"glyphs.h\""), std::string::npos);

    // Both header settings are still in place here, yet this style returns no header.
    job.writing.style = output::Style::Python;
    const Expected<GlyphsOutput> python = runGlyphsJob(job);
    ASSERT_TRUE(python.ok()) << python.message();
    EXPECT_FALSE(python->text.header);
}

TEST_F(GlyphsJobTest, ATextOfLineBreaksHoldsNoCharacters) {
    job.text = "\r\n\n";
    const Expected<GlyphsOutput> output = runGlyphsJob(job);
    ASSERT_FALSE(output.ok());
    EXPECT_EQ(output.message(), "TEXT holds no characters");
}

// Each character once, where it first appears; line breaks left out.
TEST(DistinctCharactersTest, EachCharacterOnceInTheOrderItFirstAppears) {
    // CR and LF are dropped, while a space counts as a character, as the last case shows.
    const struct {
        std::u32string text;
        std::u32string distinct;
    } cases[] = {
        {U"", U""},
        {U"中", U"中"},
        {U"中文中文", U"中文"},
        {U"ab\r\nba\n", U"ab"},
        {U"\r\n\r\n", U""},
        {U"文中A中文A ", U"文中A "},
    };
    for (const auto& each : cases) {
        const std::vector<char32_t> text(each.text.begin(), each.text.end());
        const std::vector<char32_t> got = distinctCharacters(text);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), each.distinct);
    }
}

}  // namespace
}  // namespace dotmold
