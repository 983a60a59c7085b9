// The project-file reader over arbitrary text: it fails with a message that
// names the file, or gives a project whose every output writes a file under a
// C name of its own, a font format's one file with a bpp it can hold. The same
// bytes, as a font format's or arrays output's file found on disk, are read for build
// --check without a crash.

#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "project/project_build.h"
#include "project/project_file.h"
#include "subset/subset_c_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dotmold;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (OutputFormat format : {OutputFormat::Arrays, OutputFormat::Gfx, OutputFormat::U8g2,
                                OutputFormat::Lvgl, OutputFormat::LvglBinary, OutputFormat::Bdf}) {
        (void)readFontFile(format, text);
    }
    const Expected<Project> project = parseProject(text, "dotmold.toml");
    if (!project) {
        DOTMOLD_FUZZ_CHECK(project.message().starts_with("dotmold.toml:"), project.message());
        return 0;
    }
    DOTMOLD_FUZZ_CHECK(!project->outputs.empty(), text);
    std::set<std::string> names;
    for (const ProjectOutput& output : project->outputs) {
        DOTMOLD_FUZZ_CHECK(!output.files().empty(), output.name);
        DOTMOLD_FUZZ_CHECK(checkCName(output.name, "name").ok(), output.name);
        DOTMOLD_FUZZ_CHECK(names.insert(output.name).second, output.name);
        DOTMOLD_FUZZ_CHECK(output.line >= 1, output.name);
        if (output.fontFormat()) {
            DOTMOLD_FUZZ_CHECK(output.files().size() == 1, output.name);
            DOTMOLD_FUZZ_CHECK(output.bpp == 1 || output.format == OutputFormat::Lvgl ||
                                   output.format == OutputFormat::LvglBinary,
                               output.name);
            DOTMOLD_FUZZ_CHECK(
                output.format == OutputFormat::Arrays || output.size.width == output.size.height,
                output.name);
        }
    }
    return 0;
}
