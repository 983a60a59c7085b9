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
        "\n"
        "[[output]]\n"
        "name = \"menu_font\"\n"
        "font = \"hzk16\"\n"
        "size = \"12x14\"\n"
        "display = \"SSD1306\"\n"
        "codes = \"gbk\"\n"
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
    ASSERT_TRUE(project.ok()) << project.message();
    EXPECT_EQ(project->scan.sources, (std::vector<std::string>{"src", "include/menu.h"}));
    EXPECT_EQ(project->scan.encoding, Encoding::Gbk);
    EXPECT_TRUE(project->scan.allText);
    ASSERT_EQ(project->outputs.size(), 2u);

    const ProjectOutput& menu = project->outputs[0];
    EXPECT_EQ(menu.line, 6);
    EXPECT_EQ(menu.name, "menu_font");
    EXPECT_EQ(menu.size, (CellSize{12, 14}));
    EXPECT_EQ(menu.layoutText, "pages-lsb");  // what an SSD1306 takes
    EXPECT_EQ(menu.codes, CodeKind::Gbk);
    EXPECT_EQ(menu.commentEncoding, Encoding::Gbk);
    EXPECT_EQ(menu.cSource, "font/menu_font.c");
    EXPECT_EQ(menu.header, "font/menu_font.h");
    EXPECT_EQ(menu.image, "font/menu_font.bin");
    EXPECT_EQ(menu.budget, 9600u);
    EXPECT_EQ(menu.patch, "fixes.patch");
    EXPECT_EQ(menu.extra, "０１");

    const ProjectOutput& small = project->outputs[1];
    EXPECT_EQ(small.name, "dotmold");
    EXPECT_EQ(small.font, "hzk16");
    EXPECT_EQ(small.size, (CellSize{16, 16}));
    EXPECT_EQ(small.layoutText, "columns-lsb,word16le");
    EXPECT_EQ(small.codes, CodeKind::Gb2312);
    EXPECT_FALSE(small.budget.has_value());
    ASSERT_EQ(small.files().size(), 1u);
    EXPECT_STREQ(small.files()[0].key, "image");

    Expected<Project> plain = parseProject("[[output]]\nheader = \"f.h\"\n", "dotmold.toml");
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_EQ(plain->outputs[0].layoutText, "rows-msb");
    EXPECT_EQ(plain->scan.encoding, Encoding::Utf8);
}

TEST(ProjectFile, AMalformedFileNamesLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* said;  // the message starts with it
    };
    const std::string output = "[[output]]\nimage = \"f.bin\"\n";
    for (const Case& c : {
             Case{"[scan\n", "dotmold.toml:1:"},
             Case{"[[output]]\nimage = \"f.bin\"\nbudjet = 1\n",
                  "dotmold.toml:3:1: unknown key 'budjet' in [[output]] (expected name,"},
             Case{"[scan]\nfiles = []\n", "dotmold.toml:2:1: unknown key 'files' in [scan]"},
             Case{"scan = 1\n", "dotmold.toml:1:8: 'scan' should be a table"},
             Case{"[source]\n", "dotmold.toml:1:2: unknown key 'source' (expected [scan] or"},
             Case{"[output]\nimage = \"f.bin\"\n", "dotmold.toml:1:1: 'output' should be tables"},
             Case{"[scan]\nsources = \"src\"\n", "dotmold.toml:2:11: 'sources' should be a list"},
             Case{"[scan]\nsources = [1]\n", "dotmold.toml:2:12: 'sources' should be a string"},
             Case{"[scan]\nencoding = \"latin1\"\n",
                  "dotmold.toml:2:12: 'encoding' should be \"utf-8\" or \"gbk\", not 'latin1'"},
             Case{"[scan]\nall_text = \"yes\"\n", "dotmold.toml:2:12: 'all_text' should be true"},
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
         }) {
        SCOPED_TRACE(c.text);
        Expected<Project> project = parseProject(c.text, "dotmold.toml");
        ASSERT_FALSE(project.ok());
        EXPECT_EQ(project.message().rfind(c.said, 0), 0u) << project.message();
    }
}

}  // namespace
}  // namespace dotmold
