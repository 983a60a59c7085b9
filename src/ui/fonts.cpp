#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QStringList>
#include <cmath>
#include <memory>

namespace dotmold {

namespace {

// A Ming (Song) typeface for 宋体 and a brush typeface for 隶书, from Debian's
// fonts-arphic-uming and fonts-arphic-ukai; a Hei typeface as the last resort.
const QStringList kSongSubstitutes = {"SimSun", "AR PL UMing CN", "AR PL UMing TW",
                                      "WenQuanYi Zen Hei"};
const QStringList kLishuSubstitutes = {"LiSu", "AR PL UKai CN", "AR PL UKai TW",
                                       "WenQuanYi Zen Hei"};
const QStringList kChineseFallbacks = {"WenQuanYi Zen Hei", "AR PL UMing CN"};

// The standard font's size: 9 points at 96 dots per inch.
constexpr int kStandardPixelSize = 12;

int pixelsForPoints(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

using FaceList = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

// The installed faces that have `family` among their family names, in any
// of their languages (as Qt matches a requested family), with the characters
// each holds; an empty list when there is none.
FaceList facesNamed(const QString& family) {
    const QByteArray name = family.toUtf8();
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                    FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_CHARSET, nullptr), FcObjectSetDestroy);
    FaceList faces(nullptr, FcFontSetDestroy);
    if (!pattern || !objects) return faces;
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.constData()));
    faces.reset(FcFontList(nullptr, pattern.get(), objects.get()));
    if (faces && faces->nfont == 0) faces.reset();
    return faces;
}

bool everyFaceHolds(const FcFontSet& faces, const QString& text) {
    const QList<uint> characters = text.toUcs4();
    for (int i = 0; i < faces.nfont; ++i) {
        FcCharSet* held = nullptr;
        if (FcPatternGetCharSet(faces.fonts[i], FC_CHARSET, 0, &held) != FcResultMatch)
            return false;
        for (const uint character : characters) {
            if (!FcCharSetHasChar(held, character)) return false;
        }
    }
    return true;
}

// The family name as the faces spell it: Qt keeps substitutes in lower case.
QString spelledAsInstalled(const FcFontSet& faces, const QString& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(faces.fonts[0], FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const QString spelled = QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (spelled.compare(family, Qt::CaseInsensitive) == 0) return spelled;
    }
    return family;
}

// The first family name of the first face, as Qt's font database names the
// face; `otherwise` when it has none.
QString firstFamilyName(const FcFontSet& faces, const QString& otherwise) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(faces.fonts[0], FC_FAMILY, 0, &name) != FcResultMatch) return otherwise;
    return QString::fromUtf8(reinterpret_cast<const char*>(name));
}

}  // namespace

void setUpFonts() {
    QFont::insertSubstitutions(QString::fromUtf8(kSongTypeface), kSongSubstitutes);
    QFont::insertSubstitutions(QString::fromUtf8(kLishuTypeface), kLishuSubstitutes);
    QApplication::setFont(standardFont());
}

QFont standardFont() {
    QFont font = QApplication::font();
    // Without a desktop's settings the default family is a generic name such
    // as "Sans Serif" that no face has: Qt cannot load it, goes on to the next
    // family, and first works out the system's whole fallback list for the
    // generic name, once for each script. Leaving it out shows the same.
    QStringList families;
    if (facesNamed(font.family())) families.append(font.family());
    families.append(kChineseFallbacks);
    font.setFamilies(families);
    font.setPixelSize(kStandardPixelSize);
    return font;
}

QFont fontOfSize(const QString& family, double points) {
    QFont font(family);
    font.setPixelSize(pixelsForPoints(points));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont namedFont(const char* family, double points) {
    return fontOfSize(QString::fromUtf8(family), points);
}

QString fixedTextFamily(const char* family, const QString& text) {
    const QString named = QString::fromUtf8(family);
    // The typeface and its substitutes in the order Qt tries them.
    QStringList candidates{named};
    candidates.append(QFont::substitutes(named));
    for (const QString& candidate : candidates) {
        const FaceList faces = facesNamed(candidate);
        if (!faces) continue;
        if (!everyFaceHolds(*faces, text)) return named;
        // The named typeface installed itself (SimSun, say): Qt knows it by its
        // face's first family name, not by the name asked for.
        if (candidate == named) return firstFamilyName(*faces, named);
        return QFont::substitutes(candidate).isEmpty() ? spelledAsInstalled(*faces, candidate)
                                                       : named;
    }
    return named;
}

}  // namespace dotmold
