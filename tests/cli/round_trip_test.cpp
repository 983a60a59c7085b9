// For every generating command and every order: what the command writes with
// --order ORDER, decoded with the same order, is exactly the fixture glyph.

#include <gtest/gtest.h>

#include <filesystem>

#include "view_fixtures.h"

namespace dotmold::testing {
namespace {

// Each test runs the CLI in its own temporary folder, feeds what a command printed or the image it
// wrote to a second run that decodes it, and compares the parsed drawings with the fixture glyphs.
// The parameterised suite repeats this for the four orders below, passing the same order to both
// runs. The plain tests after it cover `numbered`, which accepts just one order, the rejected
// option combinations, and bytes worked out by hand. Those bytes matter because a round trip alone
// would still pass if writer and decoder shared the same mistake.
const std::vector<std::string> kOrders = {"row-msb", "row-lsb", "column-lsb", "column-msb"};

class RoundTrip : public ::testing::TestWithParam<std::string> {
  protected:
    // Runs before each test body on a fresh fixture object, so images from one order or test never
    // reach another; onlyImage() relies on that.
    void SetUp() override { writeViewFixtureFonts(dir_.path()); }

    CliRun run(std::vector<std::string> arguments) {
        // Goes in front of the command word: {"decode", "--plain", f} becomes {"--dir", path,
        // "decode", "--plain", f}. The vector is taken by value, so the caller's list stays as it
        // was.
        arguments.insert(arguments.begin(), {"--dir", dir_.path().string()});
        return runCliCapture(arguments, dir_.path());
    }

    // Writes text to a file and decodes it with the given extra arguments.
    std::vector<Drawing> decodeText(const std::string& text, std::vector<std::string> extra) {
        // The .c ending keeps this file out of onlyImage(), which accepts .bin names alone.
        const std::string file = dir_.file("decoded.c");
        writeFile(file, Bytes(text.begin(), text.end()));
        return decodeFile(file, std::move(extra));
    }

    std::vector<Drawing> decodeFile(const std::string& file, std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"decode", "--plain"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file);
        const CliRun decoded = run(arguments);
        // EXPECT rather than ASSERT, since ASSERT_* needs a function returning void. After a
        // failure the output is still parsed and the caller's comparison runs too.
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        return drawingsOfArt(decoded.out);
    }

    // The one image file a command wrote into the directory.
    std::string onlyImage(const std::string& prefix) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".bin")) found.push_back(entry.path());
        }
        // Directory iteration has no fixed order, so with two matches front() would be an
        // arbitrary one; the count must be exactly one.
        EXPECT_EQ(found.size(), 1u);
        // The check above does not stop the function, and front() on an empty vector is undefined.
        return found.empty() ? std::string() : found.front();
    }

    const std::string& order() const { return GetParam(); }

    TempDir dir_;
};

TEST_P(RoundTrip, SingleCharArraysGiveBackTheGlyph) {
    // The character is given twice on purpose: a repeat must yield a second glyph, not be merged.
    const CliRun single = run({"--order", order(), "single", "中中"});
    ASSERT_EQ(single.status, 0) << single.err;
    const std::vector<Drawing> glyphs = decodeText(single.out, {"--order", order()});
    EXPECT_EQ(glyphs, (std::vector<Drawing>{kZhong, kZhong}));
}

TEST_P(RoundTrip, StructureTableGivesBackTheGlyph) {
    const CliRun table = run({"--order", order(), "struct", "中"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(decodeText(table.out, {"--order", order()}), std::vector<Drawing>{kZhong});
}

TEST_P(RoundTrip, ChineseLibraryGivesBackTheGlyphAtItsAddress) {
    const CliRun library = run({"--order", order(), "library"});
    ASSERT_EQ(library.status, 0) << library.err;
    const std::string image = onlyImage("Hzk16");
    // The image holds many glyphs, so one is selected, first by character and then by number. 中 is
    // 0xD6D0 in GB2312: zone 54, position 48, hence 53 * 94 + 47 = 5029.
    EXPECT_EQ(decodeFile(image, {"--order", order(), "--char", "中"}),
              std::vector<Drawing>{kZhong});
    // --index picks the same glyph by number.
    EXPECT_EQ(decodeFile(image, {"--order", order(), "--index", "5029"}),
              std::vector<Drawing>{kZhong});
}

TEST_P(RoundTrip, Ascii16TableAndImageGiveBackTheGlyph) {
    // One run supplies both forms: the table on standard output and, through --bin, the image file
    // in the folder.
    const CliRun table = run({"--order", order(), "--bin", "ascii16"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(decodeText(table.out, {"--order", order(), "--char", "A"}),
              std::vector<Drawing>{kAscii16});
    EXPECT_EQ(decodeFile(onlyImage("ASCII_8x16"), {"--order", order(), "--char", "A"}),
              std::vector<Drawing>{kAscii16});
}

TEST_P(RoundTrip, Ascii12TableAndImageGiveBackTheGlyph) {
    const CliRun table = run({"--order", order(), "--bin", "ascii12"});
    ASSERT_EQ(table.status, 0) << table.err;
    // The table's head says 8x12 and the image's name does; no --size needed.
    EXPECT_EQ(decodeText(table.out, {"--order", order(), "--char", "A"}),
              std::vector<Drawing>{kAscii12});
    EXPECT_EQ(decodeFile(onlyImage("ASCII_8x12"), {"--order", order(), "--char", "A"}),
              std::vector<Drawing>{kAscii12});
}

INSTANTIATE_TEST_SUITE_P(AllOrders, RoundTrip, ::testing::ValuesIn(kOrders), [](const auto& info) {
    std::string name = info.param;
    // GoogleTest allows no hyphen in a parameter's test name, so "row-msb" becomes "rowmsb"; the
    // four names stay distinct.
    std::erase(name, '-');
    return name;
});

TEST(RoundTripNumbered, ColumnLsbOnOutputAndRowMsbOnErrorGiveBackTheGlyph) {
    TempDir dir;
    writeViewFixtureFonts(dir.path());
    // A successful run fills both streams, so text on standard error is no sign of failure here:
    // it is the same glyph in another order.
    const CliRun numbered = runCliCapture(
        {"--dir", dir.path().string(), "--order", "column-lsb", "numbered", "5"}, dir.path());
    ASSERT_EQ(numbered.status, 0) << numbered.err;
    const std::string text3 = dir.file("text3.c");
    const std::string text4 = dir.file("text4.c");
    writeFile(text3, Bytes(numbered.out.begin(), numbered.out.end()));
    writeFile(text4, Bytes(numbered.err.begin(), numbered.err.end()));
    const CliRun fromOut =
        runCliCapture({"decode", "--plain", "--order", "column-lsb", text3}, dir.path());
    const CliRun fromErr =
        runCliCapture({"decode", "--plain", "--order", "row-msb", text4}, dir.path());
    // The decode statuses are not checked separately; a failed decode shows up as a mismatch, with
    // its error text printed.
    EXPECT_EQ(drawingsOfArt(fromOut.out), std::vector<Drawing>{kNumbered5}) << fromOut.err;
    EXPECT_EQ(drawingsOfArt(fromErr.out), std::vector<Drawing>{kNumbered5}) << fromErr.err;
}

TEST(RoundTripNumbered, OtherOrdersAreAUsageError) {
    TempDir dir;
    writeViewFixtureFonts(dir.path());
    for (const char* order : {"row-msb", "row-lsb", "column-msb"}) {
        const CliRun numbered = runCliCapture(
            {"--dir", dir.path().string(), "--order", order, "numbered", "5"}, dir.path());
        EXPECT_EQ(numbered.status, 2) << order;
        EXPECT_NE(numbered.err.find("--order can only be column-lsb"), std::string::npos);
        // Empty output shows the order is refused before any table text is printed.
        EXPECT_EQ(numbered.out, "");
    }
}

TEST(OrderOption, CannotBeCombinedWithTheScanOrReverseOptions) {
    TempDir dir;
    writeViewFixtureFonts(dir.path());
    for (const char* option :
         {"--horizontal", "--vertical", "--byte-reverse", "--no-byte-reverse"}) {
        const CliRun run = runCliCapture(
            {"--dir", dir.path().string(), option, "--order", "row-msb", "single", "中"},
            dir.path());
        EXPECT_EQ(run.status, 2) << option;
        EXPECT_NE(run.err.find("--order cannot be combined"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(OrderOption, UnknownOrderIsAUsageError) {
    TempDir dir;
    // No fixture fonts are written here, so the order has to be rejected without them.
    const CliRun run = runCliCapture(
        {"--dir", dir.path().string(), "--order", "row-left", "single", "中"}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("unknown order 'row-left'"), std::string::npos) << run.err;
}

// The first bytes of 中 worked out by hand from the drawing (row 0 is "##....
// .......#"; column 0 holds rows 0..3 set, column 1 only row 0).
TEST(OrderOption, ChoosesTheBytesOfEachOrder) {
    TempDir dir;
    writeViewFixtureFonts(dir.path());
    // Row 0 has columns 0, 1 and 15 set. With the high bit leftmost that is 0xC0, 0x01; with the
    // low bit leftmost, 0x03, 0x80. By columns, rows 0 to 3 of column 0 give 0x0F or 0xF0, and the
    // second byte is the top of column 1, not the lower half of column 0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"row-msb", "0xC0,0x01,"},
        {"row-lsb", "0x03,0x80,"},
        {"column-lsb", "0x0F,0x01,"},
        {"column-msb", "0xF0,0x80,"},
    };
    for (const auto& [order, firstBytes] : cases) {
        for (const char* command : {"single", "struct"}) {
            const CliRun run = runCliCapture(
                {"--dir", dir.path().string(), "--order", order, command, "中"}, dir.path());
            ASSERT_EQ(run.status, 0) << run.err;
            // The heads hold no byte literal: the first one is the glyph's first byte.
            const std::size_t first = run.out.find("0x");
            // Must stop the test: substr() throws when its start is npos.
            ASSERT_NE(first, std::string::npos) << run.out;
            // Ten characters are two literals of four with their commas, so the upper-case hex and
            // the lack of spaces are pinned as well.
            EXPECT_EQ(run.out.substr(first, 10), firstBytes) << command << " " << order;
        }
    }
}

}  // namespace
}  // namespace dotmold::testing
