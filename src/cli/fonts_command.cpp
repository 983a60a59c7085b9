#include "cli/fonts_command.h"

#include "cli/exit_status.h"

namespace dotmold {

int runFontsCommand(const std::vector<std::string>& /*arguments*/, std::ostream& /*out*/,
                    std::ostream& err, const std::filesystem::path& /*defaultDirectory*/) {
    err << "dotmold-cli: the font builder is not available in this build\n";
    return kExitFailure;
}

}  // namespace dotmold
