/*
 * Lists font families from a fontconfig configuration loaded for this call and destroyed before it
 * returns, leaving the process's current one alone.
 */
#include "ui/workbench/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace dotmold::workbench {

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> families;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return families;
    // An empty pattern matches every font; the object set limits what is returned to the family.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                          FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
    FcFontSet* fonts = FcFontList(config, pattern.get(), objects.get());
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        // The string belongs to the font set, so it is copied before the set is destroyed.
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            families.emplace_back(reinterpret_cast<const char*>(family));
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcConfigDestroy(config);
    std::sort(families.begin(), families.end());
    // unique drops only neighbouring duplicates, hence the sort before it.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

}  // namespace dotmold::workbench
