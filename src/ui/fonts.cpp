#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>
#include <cmath>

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

}  // namespace

void setUpFonts() {
    QFont::insertSubstitutions(QString::fromUtf8(kSongTypeface), kSongSubstitutes);
    QFont::insertSubstitutions(QString::fromUtf8(kLishuTypeface), kLishuSubstitutes);
    QApplication::setFont(standardFont());
}

QFont standardFont() {
    QFont font = QApplication::font();
    QStringList families{font.family()};
    families.append(kChineseFallbacks);
    font.setFamilies(families);
    font.setPixelSize(kStandardPixelSize);
    return font;
}

QFont namedFont(const char* family, double points) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelsForPoints(points));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

}  // namespace dotmold
