// The fontconfig functions dotmold-cli calls, loaded on first use (see
// lazy_library.h). A function called but missing here makes the linker bind
// fontconfig at start again, which tests/cli/programs_test.sh reports.
#include <fontconfig/fontconfig.h>

#include <cstdarg>

#include "lazy/lazy_library.h"

namespace {
// The constexpr constructor only stores the name, so nothing is opened here and the object is
// ready before any code runs, static initializers of other files included. Every function below
// names this one object, so they share a single library handle and fontconfig is opened once.
dotmold::LazyLibrary fontconfig(DOTMOLD_FONTCONFIG_SONAME);
}

// Each entry gives the library object, the result type, the name, the parameters and the arguments
// to pass on, which must be in the parameters' order. The result and parameters must match the
// header's declaration: both have C linkage, so a mismatch is a conflict the compiler rejects.
// FcInit, for instance, becomes a function whose first call looks up "FcInit" and which then
// returns forward(). Pointers pass through untouched, so the ownership rules of fontconfig hold as
// if it were linked directly.
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcInit, (void), ())
DOTMOLD_LAZY_FUNCTION(fontconfig, FcConfig*, FcInitLoadConfig, (void), ())
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcConfigParseAndLoadFromMemory,
                      (FcConfig * config, const FcChar8* text, FcBool complain),
                      (config, text, complain))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcConfigBuildFonts, (FcConfig * config), (config))
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcConfigDestroy, (FcConfig * config), (config))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcConfigSubstitute,
                      (FcConfig * config, FcPattern* pattern, FcMatchKind kind),
                      (config, pattern, kind))
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcFontSet*, FcFontList,
                      (FcConfig * config, FcPattern* pattern, FcObjectSet* objects),
                      (config, pattern, objects))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcFontSet*, FcFontSort,
                      (FcConfig * config, FcPattern* pattern, FcBool trim, FcCharSet** coverage,
                       FcResult* result),
                      (config, pattern, trim, coverage, result))
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcFontSetDestroy, (FcFontSet * set), (set))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcPattern*, FcNameParse, (const FcChar8* name), (name))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcPattern*, FcPatternCreate, (void), ())
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcPatternDestroy, (FcPattern * pattern), (pattern))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcPatternAddCharSet,
                      (FcPattern * pattern, const char* object, const FcCharSet* set),
                      (pattern, object, set))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcPatternAddDouble,
                      (FcPattern * pattern, const char* object, double value),
                      (pattern, object, value))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcResult, FcPatternGetBool,
                      (const FcPattern* pattern, const char* object, int n, FcBool* value),
                      (pattern, object, n, value))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcResult, FcPatternGetDouble,
                      (const FcPattern* pattern, const char* object, int n, double* value),
                      (pattern, object, n, value))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcResult, FcPatternGetInteger,
                      (const FcPattern* pattern, const char* object, int n, int* value),
                      (pattern, object, n, value))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcResult, FcPatternGetString,
                      (const FcPattern* pattern, const char* object, int n, FcChar8** value),
                      (pattern, object, n, value))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcCharSet*, FcCharSetCreate, (void), ())
DOTMOLD_LAZY_FUNCTION(fontconfig, FcBool, FcCharSetAddChar, (FcCharSet * set, FcChar32 character),
                      (set, character))
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcCharSetDestroy, (FcCharSet * set), (set))
DOTMOLD_LAZY_FUNCTION(fontconfig, void, FcObjectSetDestroy, (FcObjectSet * objects), (objects))
DOTMOLD_LAZY_FUNCTION(fontconfig, int, FcStrCmpIgnoreCase,
                      (const FcChar8* first, const FcChar8* second), (first, second))
DOTMOLD_LAZY_FUNCTION(fontconfig, FcObjectSet*, FcObjectSetVaBuild,
                      (const char* first, va_list rest), (first, rest))

// The one function that takes a variable list: it goes to the library's
// va_list twin.
extern "C" FcObjectSet* FcObjectSetBuild(const char* first, ...) {
    // The macro cannot write this one, as C++ has no way to hand "..." on to another function.
    // Callers end the list with a null pointer, as fontconfig requires; the list is passed on
    // unread.
    va_list rest;
    va_start(rest, first);
    // This calls the forwarding function defined above, so it opens the library too if no other
    // call has done so yet.
    FcObjectSet* objects = FcObjectSetVaBuild(first, rest);
    // The result waits in a local because va_end has to run before the function returns. The
    // caller owns the set and frees it with FcObjectSetDestroy.
    va_end(rest);
    return objects;
}
