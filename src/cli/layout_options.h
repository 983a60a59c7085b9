#pragma once

#include <optional>
#include <string>

#include "cli/common_options.h"
#include "core/expected.h"
#include "core/layout.h"
#include "engine/glyph_source.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace dotmold {

// --layout L, --order O and --display D: three ways to name one layout, of
// which a command takes at most one. An --order before the command name
// counts when none of them is given after it.
class LayoutOptionSet {
  public:
    explicit LayoutOptionSet(CLI::App& app);
    LayoutOptionSet(const LayoutOptionSet&) = delete;
    LayoutOptionSet& operator=(const LayoutOptionSet&) = delete;

    bool given() const;
    // Whether more than one of --layout, --order and --display is given.
    bool several() const;
    // Refuses more than one of them: a grey display names its packing whole.
    Status atMostOne() const;
    // The --display given, as written (empty when none is).
    const std::string& displayName() const { return display_; }
    // The layout chosen (row-msb when none is), or the problem with the choice.
    Expected<Layout> value(const GlobalOptions& global) const;

  private:
    std::string layout_;
    std::string order_;
    std::string display_;
    CLI::Option* layoutOption_;
    CLI::Option* orderOption_;
    CLI::Option* displayOption_;
};

// --size WxH or N as the engine takes it.
Expected<CellSize> cellSizeOption(const std::string& text);

// --offset X,Y: two whole numbers from -64 to 64 into the placement.
Status parseOffsetOption(const std::string& text, Placement& placement);

// The layouts and displays, for a command's help footer.
std::string layoutsHelp();

}  // namespace dotmold
