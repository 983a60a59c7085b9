/*
 * Resolves a font choice to a font file and a face index. A choice that names a file is checked on
 * disk; anything else is parsed as a fontconfig pattern, sorted against the installed fonts and
 * filtered by family and pixel size. The configuration is loaded afresh for each pattern, with
 * bitmap fonts accepted, and the fontconfig objects are released when the lookup returns.
 */
#include "fontdata/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace dotmold {

namespace {

// Debian's configuration rejects bitmap fonts; the builder wants them most.
constexpr const char* kAcceptBitmapFonts = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <acceptfont>
      <pattern><patelt name="scalable"><bool>false</bool></patelt></pattern>
    </acceptfont>
  </selectfont>
</fontconfig>
)";

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The extra rule has to be parsed before the fonts are built, because accept and reject rules are
// applied while fontconfig builds its font list. Returns null when any step fails.
Config loadConfig() {
    Config config(FcInitLoadConfig());
    if (!config) return nullptr;
    const auto* extra = reinterpret_cast<const FcChar8*>(kAcceptBitmapFonts);
    if (!FcConfigParseAndLoadFromMemory(config.get(), extra, FcTrue) ||
        !FcConfigBuildFonts(config.get())) {
        return nullptr;
    }
    return config;
}

// A font can carry several family names, for instance one per language, so all of them are
// compared, ignoring case.
bool hasFamily(FcPattern* font, const FcChar8* family) {
    FcChar8* candidate = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &candidate) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(candidate, family) == 0) return true;
    }
    return false;
}

// A scalable font fits any size. A bitmap font must list a size less than half a pixel away: for
// 16, a listed 15.6 fits and 13 does not.
bool hasPixelSize(FcPattern* font, double pixelSize) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        return true;
    }
    double size = 0;
    for (int i = 0; FcPatternGetDouble(font, FC_PIXEL_SIZE, i, &size) == FcResultMatch; ++i) {
        if (std::abs(size - pixelSize) < 0.5) return true;
    }
    return false;
}

// fontconfig's own choice weighs the locale's language above the pixel size,
// so it can hand out a 13-pixel strike for a 16-pixel request; filter its
// sorted list instead.
FcPattern* bestFont(FcFontSet* sorted, const FcChar8* family, double pixelSize) {
    // Remembers the first font of the family in case none has the size. With strikes of 13 and 16
    // pixels a request for 16 takes the second; with 13 alone it takes that one. Null means no
    // font passed the family test; a null family lets every font pass it.
    FcPattern* sameFamily = nullptr;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        if (family && !hasFamily(font, family)) continue;
        if (hasPixelSize(font, pixelSize)) return font;
        if (!sameFamily) sameFamily = font;
    }
    return sameFamily;
}

Status locateFile(const std::string& choice, FontLocation& out) {
    std::error_code error;
    const auto status = std::filesystem::status(choice, error);
    // A missing file can show up as an error code or just as a status, so the reason comes from
    // whichever is set.
    if (error || !std::filesystem::exists(status)) {
        const std::string reason =
            error ? error.message()
                  : std::make_error_code(std::errc::no_such_file_or_directory).message();
        return Status::failure("cannot open font file " + choice + ": " + reason);
    }
    if (std::filesystem::is_directory(status)) {
        return Status::failure("cannot open font file " + choice + ": " +
                               std::make_error_code(std::errc::is_a_directory).message());
    }
    // A path has no way to name a face here, so a collection gives its first.
    out = FontLocation{choice, 0};
    return Status::success();
}

Status locatePattern(const std::string& choice, int pixelSize, FontLocation& out) {
    const Config config = loadConfig();
    if (!config) return Status::failure("fontconfig cannot load its configuration");
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(choice.c_str())));
    if (!pattern) return Status::failure("'" + choice + "' is not a fontconfig font name");

    // A size written in the pattern wins over `pixelSize`: "Fixed:pixelsize=12" looks for 12 even
    // when the cell is 16 high.
    double size = pixelSize;
    if (FcPatternGetDouble(pattern.get(), FC_PIXEL_SIZE, 0, &size) != FcResultMatch) {
        FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
        size = pixelSize;
    }
    // The family is copied before the substitutions below, which can add other families to the
    // pattern; bestFont must compare with the name the user asked for.
    FcChar8* requested = nullptr;
    std::optional<std::basic_string<FcChar8>> family;
    if (FcPatternGetString(pattern.get(), FC_FAMILY, 0, &requested) == FcResultMatch) {
        family = requested;
    }
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    // FcFalse keeps the list untrimmed. Trimming drops fonts that add no new characters, which
    // could remove the very strike wanted.
    FontSet sorted(FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
    FcPattern* font =
        sorted ? bestFont(sorted.get(), family ? family->c_str() : nullptr, size) : nullptr;
    FcChar8* file = nullptr;
    if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return Status::failure("no installed font matches '" + choice + "'");
    }
    int index = 0;
    // The index stays 0 if the font gives none. The file name is copied into `out` before the font
    // set that lent it is released.
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out = FontLocation{reinterpret_cast<const char*>(file), index};
    return Status::success();
}

}  // namespace

bool namesFontFile(const std::string& choice) {
    // The error code keeps the file test from throwing. A '/' settles the matter without a look at
    // the disk, so a mistyped path is reported as a missing file and not as an unknown font.
    std::error_code error;
    return choice.find('/') != std::string::npos || std::filesystem::is_regular_file(choice, error);
}

Status locateFont(const std::string& choice, int pixelSize, FontLocation& out) {
    // Refused first, because a pattern without a family would let bestFont take any font of the
    // size.
    if (choice.empty()) return Status::failure("the font name is empty");
    if (namesFontFile(choice)) return locateFile(choice, out);
    return locatePattern(choice, pixelSize, out);
}

}  // namespace dotmold
