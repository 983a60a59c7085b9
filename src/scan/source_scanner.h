#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/text_encoding.h"

namespace dotmold {

// Where a character stands: line and column count from 1, the column in
// characters (a GBK or UTF-8 encoded Chinese character is one column).
struct SourceLocation {
    std::string file;
    int line = 0;
    int column = 0;
};

// "FILE:LINE:COLUMN".
std::string describeLocation(const SourceLocation& location);

struct FoundCharacter {
    std::string text;  // UTF-8, one code point
    char32_t codePoint = 0;
    SourceLocation firstSeen;
};

struct ScanOptions {
    Encoding encoding = Encoding::Utf8;
    // Every character of the file, comments and identifiers too.
    bool allText = false;
    // Printable ASCII (space to '~') as well as the characters above it; false
    // for the characters above ASCII alone.
    bool ascii = true;
    // What a file that is not in the encoding is told to try, for each
    // encoding: the command line's option unless the caller says otherwise.
    std::string notGbkHint = "is the file UTF-8? then leave out --source-encoding gbk";
    std::string notUtf8Hint = "is the file GBK? then give --source-encoding gbk";
};

// The distinct characters inside the string and character literals of one C or
// C++ source, in the order they first appear: printable ASCII and every
// character above it; control characters (a tab, a line break) are no glyphs
// and are left out.
//
// Read as a compiler reads the file: line splices (backslash-newline) join lines
// everywhere but in raw strings; // and /* */ comments are skipped; so are header
// names of #include and #import lines; prefixes u8, u, U and L, and raw strings
// R"delim(...)delim" with those prefixes, are literals too (raw strings are
// recognised in C files as well); an escaped quote does not end a literal;
// a universal character name (\u4E2D, \U00004E2D) is the character it names;
// \\ \" \' and \? are the character after the backslash; \x and octal escapes
// are bytes, taken only when they are printable ASCII (\x41 is 'A'); a literal
// left open ends at the end of its line. Digit separators (1'000) do not
// open a character literal. A UTF-8 byte order mark at the start is not a character.
//
// An invalid byte sequence fails, naming `fileName`, the line and the column.
Expected<std::vector<FoundCharacter>> scanSource(std::string_view bytes,
                                                 const std::string& fileName,
                                                 const ScanOptions& options);

}  // namespace dotmold
