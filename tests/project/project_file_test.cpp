/*
 * Runs project texts written as string literals through parseProject and checks either the Project
 * that comes back or the start of the error message. Accepted texts pin what a key becomes, what
 * stands in for one left out, and which source line is remembered for it. Rejected texts pin the
 * file, line and column of the message and its first words. The tests assert ok() one way or the
 * other before looking further into a result. Expected lines and columns count from 1 within the
 * literals, so adding, removing or moving a line there shifts the numbers below it.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

namespace dotmold {
namespace {

TEST(ProjectFile, ReadsEveryKey) {
    const char* text =
        "[scan]\n"
        "sources = [\"src\", \"include/menu.h\"]\n"
        "encoding = \"gbk\"\n"
        "all_text = true\n"
        "ascii = false\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_font\"\n"
        "font = \"hzk16\"\n"
        "size = \"12x14\"\n"
        "display = \"SSD1306\"\n"
        "codes = \"gbk\"\n"
        "halfwidth = \"off\"\n"
        "style = \"c\"\n"
        "encoding = \"gbk\"\n"
        "c_source = \"font/menu_font.c\"\n"
        "header = \"font/menu_font.h\"\n"
        "image = \"font/menu_font.bin\"\n"
        "budget = 9600\n"
        "patch = \"fixes.patch\"\n"
        "extra = \"０１\"\n"
        "\n"
        "[[output]]\n"
        "image = \"small.bin\"\n"
        "layout = \"columns-lsb, word16le\"\n";
    Expected<Project> project = parseProject(text, "dotmold.toml");
    // Has to be an ASSERT: the lines after it reach into the parsed project, which is there only
    // when parsing succeeded.
    ASSERT_TRUE(project.ok()) << project.message();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments; the CellSize checks need them for the same reason.
    EXPECT_EQ(project->scan.sources, (std::vector<std::string>{"src", "include/menu.h"}));
    EXPECT_EQ(project->scan.encoding, Encoding::Gbk);
    EXPECT_TRUE(project->scan.allText);
    EXPECT_FALSE(project->scan.ascii);
    // Stops the test here if a table was lost, because outputs[0] and outputs[1] are indexed
    // without another check.
    ASSERT_EQ(project->outputs.size(), 2u);

    const ProjectOutput& menu = project->outputs[0];
    // The line of the table's own [[output]] header, not of its first key: five [scan] lines and a
    // blank one come before it.
    EXPECT_EQ(menu.line, 7);
    EXPECT_EQ(menu.name, "menu_font");
    EXPECT_EQ(menu.font, "hzk16");
    EXPECT_FALSE(menu.halfwidth);
    EXPECT_EQ(menu.lineOf("font"), 9);
    EXPECT_EQ(menu.lineOf("extra"), 21);
    EXPECT_EQ(menu.lineOf("budget"), 19);
    // Width comes first: "12x14" is 12 wide and 14 high. Unequal sides make a swap of the two show
    // up.
    EXPECT_EQ(menu.size, (CellSize{12, 14}));
    EXPECT_EQ(menu.layoutText, "pages-lsb");  // what an SSD1306 takes
    EXPECT_EQ(menu.codes, CodeKind::Gbk);
    // The output's own encoding key lands here, apart from scan.encoding, though both are gbk in
    // this text.
    EXPECT_EQ(menu.commentEncoding, Encoding::Gbk);
    EXPECT_EQ(menu.cSource, "font/menu_font.c");
    EXPECT_EQ(menu.header, "font/menu_font.h");
    EXPECT_EQ(menu.image, "font/menu_font.bin");
    // budget is optional, and an empty optional equals no number, so this also proves that the key
    // was read.
    EXPECT_EQ(menu.budget, 9600u);
    EXPECT_EQ(menu.patch, "fixes.patch");
    // These are full-width digits, outside ASCII, and they have to come through the quoted string
    // unchanged.
    EXPECT_EQ(menu.extra, "０１");

    const ProjectOutput& small = project->outputs[1];
    // The name an output gets when it gives none. Two outputs that both leave it out therefore
    // clash, which the malformed cases below check.
    EXPECT_EQ(small.name, "dotmold");
    EXPECT_EQ(small.font, "");  // the default font of glyphs
    EXPECT_TRUE(small.halfwidth);
    EXPECT_EQ(small.lineOf("font"), 23);  // not given: the [[output]] line
    EXPECT_EQ(small.size, (CellSize{16, 16}));
    // The text was written with a blank after the comma; layoutText holds the normalised spelling
    // without it.
    EXPECT_EQ(small.layoutText, "columns-lsb,word16le");
    EXPECT_EQ(small.codes, CodeKind::Gb2312);
    // No budget stays an empty optional rather than 0, so no limit can be told from a number.
    EXPECT_FALSE(small.budget.has_value());
    // files() lists just the paths that were given: this output has an image but no c_source or
    // header, so there is one entry.
    ASSERT_EQ(small.files().size(), 1u);
    // key is a C string, so the characters are compared rather than the pointers.
    EXPECT_STREQ(small.files()[0].key, "image");

    // The smallest kind of project: no [scan] table and one output with a single file. It shows
    // the scan defaults and the layout used when neither layout nor display is given.
    Expected<Project> plain = parseProject("[[output]]\nheader = \"f.h\"\n", "dotmold.toml");
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_EQ(plain->outputs[0].layoutText, "rows-msb");
    EXPECT_EQ(plain->scan.encoding, Encoding::Utf8);
    EXPECT_TRUE(plain->scan.ascii);
}

// A hinting before the tables is every output's that names none of its own.
TEST(ProjectFile, HintingOfTheProjectAndOfEachOutput) {
    struct Case {
        const char* text;
        Hinting first;
        Hinting second;
    };
    // The three texts cover no hinting at all, a project-wide "none" that the second output
    // overrides with "light", and a "native" inside the first output. In the last one the second
    // output stays Auto, so a table's own hinting does not carry over to the next.
    for (const Case& c : {
             Case{"[[output]]\nimage = \"a.bin\"\n[[output]]\nimage = \"b.bin\"\nname = \"b\"\n",
                  Hinting::Auto, Hinting::Auto},
             Case{"hinting = \"none\"\n[[output]]\nimage = \"a.bin\"\n[[output]]\n"
                  "image = \"b.bin\"\nname = \"b\"\nhinting = \"light\"\n",
                  Hinting::None, Hinting::Light},
             Case{"[[output]]\nimage = \"a.bin\"\nhinting = \"native\"\n[[output]]\n"
                  "image = \"b.bin\"\nname = \"b\"\n",
                  Hinting::Native, Hinting::Auto},
         }) {
        SCOPED_TRACE(c.text);
        Expected<Project> project = parseProject(c.text, "dotmold.toml");
        ASSERT_TRUE(project.ok()) << project.message();
        ASSERT_EQ(project->outputs.size(), 2u);
        EXPECT_EQ(project->outputs[0].hinting, c.first);
        EXPECT_EQ(project->outputs[1].hinting, c.second);
    }
}

// The column depends on the kind of mistake. An unknown key is reported at the key, as budjet at
// 3:1, and a bad value at the value, as the 1 of "scan = 1" at 1:8. A fault of a whole output,
// such as writing no file or repeating a name, is reported at its [[output]] line, and a project
// without outputs has no line to name.
TEST(ProjectFile, AMalformedFileNamesLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* said;  // the message starts with it
    };
    const std::string output = "[[output]]\nimage = \"f.bin\"\n";
    // For the duplicate path, "f.bin" and "./f.bin" count as one file, while the message quotes
    // the second spelling. That second output is named "b" so that the clash of default names
    // cannot be what is reported.
    for (const Case& c : {
             // Broken TOML syntax is pinned by file and line alone; the column and the wording are
             // left open.
             Case{"[scan\n", "dotmold.toml:1:"},
             Case{"[[output]]\nimage = \"f.bin\"\nbudjet = 1\n",
                  "dotmold.toml:3:1: unknown key 'budjet' in [[output]] (expected name,"},
             Case{"[scan]\nfiles = []\n", "dotmold.toml:2:1: unknown key 'files' in [scan]"},
             Case{"scan = 1\n", "dotmold.toml:1:8: 'scan' should be a table"},
             Case{"[source]\n",
                  "dotmold.toml:1:2: unknown key 'source' (expected [scan], [[output]] or"},
             Case{"[output]\nimage = \"f.bin\"\n", "dotmold.toml:1:1: 'output' should be tables"},
             Case{"[scan]\nsources = \"src\"\n", "dotmold.toml:2:11: 'sources' should be a list"},
             Case{"[scan]\nsources = [1]\n", "dotmold.toml:2:12: 'sources' should be a string"},
             Case{"[scan]\nencoding = \"latin1\"\n",
                  "dotmold.toml:2:12: 'encoding' should be \"utf-8\" or \"gbk\", not 'latin1'"},
             Case{"[scan]\nall_text = \"yes\"\n", "dotmold.toml:2:12: 'all_text' should be true"},
             Case{"[scan]\nascii = 1\n", "dotmold.toml:2:9: 'ascii' should be true or false"},
             Case{"[[output]]\nimage = \"f.bin\"\nhalfwidth = \"yes\"\n",
                  "dotmold.toml:3:13: 'halfwidth' should be \"auto\""},
             Case{"[[output]]\nimage = \"f.bin\"\ncodes = \"big5\"\n",
                  "dotmold.toml:3:9: 'codes' should be \"gb2312\", \"gbk\" or \"unicode\""},
             Case{"[[output]]\nimage = \"f.bin\"\nlayout = \"rows-xyz\"\n",
                  "dotmold.toml:3:10: 'layout': "},
             Case{"[[output]]\nimage = \"f.bin\"\ndisplay = \"HAL9000\"\n",
                  "dotmold.toml:3:11: 'display': "},
             Case{"[[output]]\nimage = \"f.bin\"\nlayout = \"row-msb\"\ndisplay = \"SSD1306\"\n",
                  "dotmold.toml:4:11: give either 'layout' or 'display'"},
             Case{"[[output]]\nimage = \"f.bin\"\nsize = \"3x3\"\n", "dotmold.toml:3:8: 'size': "},
             Case{"[[output]]\nimage = \"f.bin\"\nsize = 16\n",
                  "dotmold.toml:3:8: 'size' should be a string of width and height: "
                  "size = \"16x16\""},
             Case{"[[output]]\nimage = \"f.bin\"\nname = \"menu-font\"\n",
                  "dotmold.toml:3:8: 'name' 'menu-font' is not a C name"},
             Case{"[[output]]\nimage = \"f.bin\"\nbudget = -5\n",
                  "dotmold.toml:3:10: 'budget' should be a number of bytes above 0"},
             Case{"[[output]]\nimage = \"f.bin\"\nbudget = \"lots\"\n",
                  "dotmold.toml:3:10: 'budget' should be"},
             Case{"[[output]]\nimage = \"\"\n", "dotmold.toml:2:9: 'image' should name a file"},
             Case{"[[output]]\nstyle = \"python\"\nimage = \"f.bin\"\n",
                  "dotmold.toml:2:9: 'style' should be \"c\""},
             Case{"[[output]]\nname = \"a\"\n", "dotmold.toml:1:1: this [[output]] writes no file"},
             Case{"[[output]]\nimage = \"f.bin\"\n[[output]]\nimage = \"./f.bin\"\nname = \"b\"\n",
                  "dotmold.toml:3:1: './f.bin' is written twice"},
             Case{"[[output]]\nimage = \"f.bin\"\n[[output]]\nimage = \"g.bin\"\n",
                  "dotmold.toml:3:1: a second [[output]] named 'dotmold'"},
             Case{"[scan]\nsources = [\"src\"]\n", "dotmold.toml: no [[output]] table"},
             Case{"[[output]]\nimage = \"f.bin\"\nhinting = \"sharp\"\n",
                  "dotmold.toml:3:11: 'hinting' should be \"auto\", \"native\", \"light\" or "
                  "\"none\", not 'sharp'"},
             Case{"hinting = true\n[[output]]\nimage = \"f.bin\"\n",
                  "dotmold.toml:1:11: 'hinting' should be a string"},
         }) {
        SCOPED_TRACE(c.text);
        Expected<Project> project = parseProject(c.text, "dotmold.toml");
        // Ends the whole test, not just this case, when a text is accepted by mistake, so the
        // cases after it do not run.
        ASSERT_FALSE(project.ok());
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with the expected text; otherwise it is npos.
        EXPECT_EQ(project.message().rfind(c.said, 0), 0u) << project.message();
    }
}

TEST(ProjectFile, FontFormatOutputs) {
    // The sizes are spelled in each accepted way: the number 12, the string "20" and the square
    // "24x24". The bdf and gfx outputs leave size out. menu_bin puts file before format, so the
    // order of keys in a table must not matter.
    const char* text =
        "[[output]]\n"
        "name = \"menu_u8g2\"\n"
        "format = \"u8g2\"\n"
        "size = 12\n"
        "file = \"fonts/menu_u8g2.c\"\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_lvgl\"\n"
        "format = \"lvgl\"\n"
        "font = \"DejaVu Sans\"\n"
        "size = \"20\"\n"
        "bpp = 4\n"
        "lvgl = 8\n"
        "compress = \"rle\"\n"
        "budget = 30000\n"
        "file = \"fonts/menu_lvgl.c\"\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_bin\"\n"
        "file = \"fonts/menu.bin\"\n"
        "format = \"lvgl-bin\"\n"
        "size = \"24x24\"\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_bdf\"\n"
        "format = \"bdf\"\n"
        "file = \"fonts/menu.bdf\"\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_gfx\"\n"
        "format = \"gfx\"\n"
        "file = \"fonts/menu_gfx.h\"\n"
        "\n"
        "[[output]]\n"
        "name = \"menu_subset\"\n"
        "format = \"subset\"\n"
        "image = \"fonts/menu_subset.bin\"\n";
    Expected<Project> project = parseProject(text, "dotmold.toml");
    ASSERT_TRUE(project.ok()) << project.message();
    ASSERT_EQ(project->outputs.size(), 6u);
    struct Expect {
        OutputFormat format;
        std::string font;  // empty: the fonts glyphs takes
        int pixels;
        int bpp;
        int lvgl;
        std::string file;
    };
    // One row for each of the first five outputs, in the order of the text. Where a key is left
    // out the row holds its default: 16 pixels, 1 bit a pixel and LVGL 9.
    const Expect expected[] = {
        {OutputFormat::U8g2, "", 12, 1, 9, "fonts/menu_u8g2.c"},
        {OutputFormat::Lvgl, "DejaVu Sans", 20, 4, 8, "fonts/menu_lvgl.c"},
        {OutputFormat::LvglBinary, "", 24, 1, 9, "fonts/menu.bin"},
        {OutputFormat::Bdf, "", 16, 1, 9, "fonts/menu.bdf"},
        {OutputFormat::Gfx, "", 16, 1, 9, "fonts/menu_gfx.h"},
    };
    // Stops before the sixth output, a subset font, which has an image instead of a file and is
    // checked on its own after the loop.
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        const ProjectOutput& output = project->outputs[k];
        EXPECT_EQ(output.format, expected[k].format);
        EXPECT_TRUE(output.fontFormat());
        EXPECT_EQ(output.font, expected[k].font);
        // A font format has one em size, stored as a square cell: size = 12 becomes 12 by 12.
        EXPECT_EQ(output.size, (CellSize{expected[k].pixels, expected[k].pixels}));
        EXPECT_EQ(output.bpp, expected[k].bpp);
        EXPECT_EQ(output.lvgl, expected[k].lvgl);
        ASSERT_EQ(output.files().size(), 1u);
        EXPECT_STREQ(output.files()[0].key, "file");
        EXPECT_EQ(output.files()[0].path, expected[k].file);
    }
    EXPECT_EQ(project->outputs[1].budget, 30000u);
    // Accepted because this output has bpp = 4; at the default of 1 bit a pixel the same key is
    // refused, as the next test checks.
    EXPECT_EQ(project->outputs[1].compress, "rle");
    EXPECT_EQ(project->outputs[2].compress, "none");
    EXPECT_EQ(project->outputs[5].format, OutputFormat::Subset);
    EXPECT_FALSE(project->outputs[5].fontFormat());
    EXPECT_EQ(project->outputs[5].font, "");  // the default of glyphs, as for a font format
}

TEST(ProjectFile, AFontFormatsKeyOutOfPlaceNamesItsLine) {
    struct Case {
        const char* text;
        const char* said;  // the message starts with it
    };
    // Some cases turn on a default or on two keys together. "rle" without bpp fails because bpp is
    // then 1, and with bpp = 8 it fails because lvgl is then 9. In the last case a bdf and a u8g2
    // output share one path, so the check for duplicate files spans formats.
    for (const Case& c : {
             Case{"[[output]]\nformat = \"png\"\nfile = \"f\"\n",
                  "dotmold.toml:2:10: 'format' should be \"subset\", \"arrays\", \"gfx\", "
                  "\"u8g2\", \"lvgl\", \"lvgl-bin\" or \"bdf\", not 'png'"},
             Case{"[[output]]\nformat = \"u8g2\"\n",
                  "dotmold.toml:1:1: this [[output]] writes no file (give file = "
                  "\"fonts/menu_font.c\")"},
             Case{"[[output]]\nformat = \"bdf\"\nimage = \"f.bdf\"\n",
                  "dotmold.toml:3:9: 'image' belongs to format = \"subset\"; a bdf font is one "
                  "file: file = \"fonts/menu_font.bdf\""},
             Case{"[[output]]\nc_source = \"f.h\"\nformat = \"gfx\"\n",
                  "dotmold.toml:2:12: 'c_source' belongs to format = \"subset\"; a gfx font is "
                  "one file: file = \"fonts/menu_font.h\""},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\ndisplay = \"SSD1306\"\n",
                  "dotmold.toml:4:11: 'display' belongs to format = \"subset\"; an lvgl font is "
                  "laid out and looked up as its library does"},
             Case{"[[output]]\nformat = \"u8g2\"\nfile = \"f.c\"\ncodes = \"gbk\"\n",
                  "dotmold.toml:4:9: 'codes' belongs to format = \"subset\""},
             Case{"[[output]]\nformat = \"u8g2\"\nfile = \"f.c\"\nbpp = 4\n",
                  "dotmold.toml:4:7: 'bpp' = 4: a u8g2 font is 1 bit a pixel (grey levels need "
                  "format = \"lvgl\" or \"lvgl-bin\")"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\nbpp = 3\n",
                  "dotmold.toml:4:7: 'bpp' should be 1, 2, 4 or 8 (bits a pixel)"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\nbpp = \"4\"\n",
                  "dotmold.toml:4:7: 'bpp' should be 1, 2, 4 or 8"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\nlvgl = 7\n",
                  "dotmold.toml:4:8: 'lvgl' should be 8 or 9 (the LVGL version)"},
             Case{"[[output]]\nformat = \"lvgl-bin\"\nfile = \"f.bin\"\nlvgl = 8\n",
                  "dotmold.toml:4:8: 'lvgl' belongs to format = \"lvgl\""},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\ncompress = \"zip\"\n",
                  "dotmold.toml:4:12: 'compress' should be \"none\", \"rle\" or "
                  "\"rle-no-prefilter\""},
             Case{"[[output]]\nformat = \"u8g2\"\nfile = \"f.c\"\ncompress = \"rle\"\n",
                  "dotmold.toml:4:12: 'compress' belongs to format = \"lvgl\" or \"lvgl-bin\""},
             Case{"[[output]]\nformat = \"lvgl-bin\"\nfile = \"f.bin\"\ncompress = \"rle\"\n",
                  "dotmold.toml:4:12: 'compress' = 'rle': LVGL compresses 2, 4 or 8 bits a "
                  "pixel, not 1: give bpp = 4"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\ncompress = \"rle\"\nbpp = 8\n",
                  "dotmold.toml:4:12: 'compress' = 'rle': LVGL 9 decompresses 2 and 4 bits a "
                  "pixel, not 8"},
             Case{"[[output]]\nformat = \"arrays\"\nfile = \"f.c\"\ncompress = \"rle\"\n",
                  "dotmold.toml:4:12: 'compress' belongs to format = \"lvgl\" or \"lvgl-bin\"; "
                  "arrays"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\nsize = \"12x16\"\n",
                  "dotmold.toml:4:8: 'size' of an lvgl font should be its em in pixels, 1 to "
                  "255: size = 16"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"f.c\"\nsize = 0\n",
                  "dotmold.toml:4:8: 'size' of an lvgl font should be its em"},
             Case{"[[output]]\nformat = \"lvgl\"\nfile = \"\"\n",
                  "dotmold.toml:3:8: 'file' should name a file"},
             Case{"[[output]]\nimage = \"f.bin\"\nfile = \"f.c\"\n",
                  "dotmold.toml:3:8: 'file' belongs to the font formats (format = \"u8g2\", "
                  "...); a subset font writes c_source, header or image"},
             Case{"[[output]]\nimage = \"f.bin\"\nbpp = 1\n",
                  "dotmold.toml:3:7: 'bpp' belongs to format = \"lvgl\" or \"lvgl-bin\"; a "
                  "subset font is 1 bit a pixel in its layout"},
             Case{"[[output]]\nformat = \"bdf\"\nfile = \"f.bdf\"\n[[output]]\nname = \"b\"\n"
                  "format = \"u8g2\"\nfile = \"./f.bdf\"\n",
                  "dotmold.toml:4:1: './f.bdf' is written twice"},
         }) {
        SCOPED_TRACE(c.text);
        Expected<Project> project = parseProject(c.text, "dotmold.toml");
        ASSERT_FALSE(project.ok());
        // Comparing just the beginning lets a case quote as much of the message as it cares about;
        // the full message is printed on a mismatch.
        EXPECT_EQ(project.message().rfind(c.said, 0), 0u) << project.message();
    }
}

}  // namespace
}  // namespace dotmold
