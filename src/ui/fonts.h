#pragma once

#include <QFont>

namespace dotmold {

// Registers the typefaces that stand in for "宋体" and "隶书" where those are not
// installed, and makes the application's standard font one that shows Chinese.
// Call once after the QApplication exists.
void setUpFonts();

// The standard font of the controls without a font of their own.
QFont standardFont();

// "宋体" or "隶书" at a size given in points, regular weight. The size is turned
// into pixels at 96 dots per inch, like the layout's twips.
QFont namedFont(const char* family, double points);

inline constexpr const char* kSongTypeface = "宋体";
inline constexpr const char* kLishuTypeface = "隶书";

}  // namespace dotmold
