#pragma once

// The workbench's conversions between the core's UTF-8 strings and QString.

#include <QString>
#include <string>

namespace dotmold::workbench {

inline QString text(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString fromStd(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::string toStd(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace dotmold::workbench
