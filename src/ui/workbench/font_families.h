#pragma once

#include <string>
#include <vector>

namespace dotmold::workbench {

// The family names of the installed fonts that fontconfig knows, sorted and
// each once. Empty when fontconfig cannot load its configuration. Takes a
// moment on a machine with many fonts: call it off the UI thread.
std::vector<std::string> installedFontFamilies();

}  // namespace dotmold::workbench
