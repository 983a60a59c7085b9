/*
 * Asks fontconfig which installed font families cover a character and names one of them. The query
 * lists the fonts matching a pattern that holds just that character and gathers their family names
 * in a set; the lookup then tries the default bitmap font, the default scalable font and finally
 * the first name in the set. A fontconfig failure yields an empty set, so callers cannot tell it
 * from a character no font covers.
 */
#include "fonts/font_coverage.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <set>

#include "fonts/font_source.h"

namespace dotmold {

namespace {

struct Deleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// The families of the installed fonts whose character map holds `character`.
std::set<std::string> familiesWith(char32_t character) {
    std::set<std::string> families;
    if (FcInit() == FcFalse) return families;
    std::unique_ptr<FcCharSet, Deleter> charset(FcCharSetCreate());
    std::unique_ptr<FcPattern, Deleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, Deleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    if (!charset || !pattern || !objects ||
        FcCharSetAddChar(charset.get(), static_cast<FcChar32>(character)) == FcFalse ||
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset.get()) == FcFalse) {
        return families;
    }
    std::unique_ptr<FcFontSet, Deleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return families;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Index 0 takes just the first family name of each font. The string belongs to the
        // pattern, so it is copied before the font set is freed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
            families.insert(reinterpret_cast<const char*>(family));
        }
    }
    return families;
}

}  // namespace

std::optional<std::string> installedFontWith(char32_t character) {
    const std::set<std::string> families = familiesWith(character);
    for (const char* preferred : {kDefaultBitmapFont, kDefaultScalableFont}) {
        if (families.count(preferred) > 0) return std::string(preferred);
    }
    if (families.empty()) return std::nullopt;
    // The set is sorted, so the choice does not depend on the order in which fontconfig lists the
    // fonts.
    return *families.begin();
}

}  // namespace dotmold
