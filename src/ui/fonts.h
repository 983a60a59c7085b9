#pragma once

#include <QFont>
#include <QString>

namespace dotmold {

// Registers the typefaces that stand in for "宋体" and "隶书" where those are not
// installed, and makes the application's standard font one that shows Chinese.
// Call once after the QApplication exists.
void setUpFonts();

// The standard font of the controls without a font of their own.
QFont standardFont();

// A family at a size given in points, regular weight. The size is turned into
// pixels at 96 dots per inch, like the layout's twips.
QFont fontOfSize(const QString& family, double points);

// "宋体" or "隶书" at a size given in points, regular weight.
QFont namedFont(const char* family, double points);

// The family to ask for to show a text that never changes in "宋体" or "隶书":
// the installed typeface that the name resolves to, by its own name, when it
// holds every character of the text. Such a font shows the text exactly as
// the named font does, without Qt first working out the system's whole
// fallback list for the name and the typeface, once for each script, which a
// text that needs no fallback never uses. Otherwise the named family itself.
QString fixedTextFamily(const char* family, const QString& text);

inline constexpr const char* kSongTypeface = "宋体";
inline constexpr const char* kLishuTypeface = "隶书";

}  // namespace dotmold
