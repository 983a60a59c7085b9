// The FreeType functions dotmold-cli calls, loaded on first use (see
// lazy_library.h). A function called but missing here makes the linker bind
// FreeType at start again, which tests/cli/programs_test.sh reports.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "lazy/lazy_library.h"

namespace {
// Holds only the name until the first FreeType call. It has its own handle, apart from those of
// the other libraries, so using FreeType does not open them through this object.
dotmold::LazyLibrary freetype(DOTMOLD_FREETYPE_SONAME);
}

// Each entry has its own static pointer. If FT_Init_FreeType is called first, it opens the
// library, looks up its own address and keeps it; a later first call of FT_New_Face finds the
// handle set and only does its own lookup. After that a call costs the check of the static and one
// indirect call. FT_Error codes come back unchanged, but a library or function that cannot be
// found is not reported as one: the program ends inside the call. A FreeType function newly used
// by the program needs an entry here with the header's exact parameters.
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Init_FreeType, (FT_Library * library), (library))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Done_FreeType, (FT_Library library), (library))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_New_Face,
                      (FT_Library library, const char* path, FT_Long index, FT_Face* face),
                      (library, path, index, face))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_New_Memory_Face,
                      (FT_Library library, const FT_Byte* bytes, FT_Long size, FT_Long index,
                       FT_Face* face),
                      (library, bytes, size, index, face))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Done_Face, (FT_Face face), (face))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Select_Charmap, (FT_Face face, FT_Encoding encoding),
                      (face, encoding))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Select_Size, (FT_Face face, FT_Int strike),
                      (face, strike))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Set_Pixel_Sizes,
                      (FT_Face face, FT_UInt width, FT_UInt height), (face, width, height))
DOTMOLD_LAZY_FUNCTION(freetype, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong code),
                      (face, code))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Load_Glyph,
                      (FT_Face face, FT_UInt glyph, FT_Int32 flags), (face, glyph, flags))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode mode),
                      (slot, mode))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Outline_New,
                      (FT_Library library, FT_UInt points, FT_Int contours, FT_Outline* outline),
                      (library, points, contours, outline))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Outline_Done,
                      (FT_Library library, FT_Outline* outline), (library, outline))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Outline_Copy,
                      (const FT_Outline* source, FT_Outline* target), (source, target))
DOTMOLD_LAZY_FUNCTION(freetype, void, FT_Outline_Get_CBox,
                      (const FT_Outline* outline, FT_BBox* box), (outline, box))
DOTMOLD_LAZY_FUNCTION(freetype, void, FT_Outline_Translate,
                      (const FT_Outline* outline, FT_Pos x, FT_Pos y), (outline, x, y))
DOTMOLD_LAZY_FUNCTION(freetype, void, FT_Outline_Transform,
                      (const FT_Outline* outline, const FT_Matrix* matrix), (outline, matrix))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Outline_Get_Bitmap,
                      (FT_Library library, FT_Outline* outline, const FT_Bitmap* bitmap),
                      (library, outline, bitmap))
DOTMOLD_LAZY_FUNCTION(freetype, FT_Error, FT_Outline_Render,
                      (FT_Library library, FT_Outline* outline, FT_Raster_Params* parameters),
                      (library, outline, parameters))
