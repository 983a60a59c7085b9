#include "library/chinese_library.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/bit_transforms.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "core/layout.h"
#include "generators/command_context.h"
#include "generators/workspace.h"

namespace dotmold {

namespace {

constexpr std::size_t kGlyphSize = 32;
// The image is made and written this many bytes (1,024 glyphs) at a time, in a
// buffer that stays in the cache, rather than whole in memory.
constexpr std::size_t kPieceSize = 1024 * kGlyphSize;

// The layout of the image for the settings. The same reversal rule as the
// structure table: in vertical scan, byte reverse means the column bytes as
// columnScan16 builds them.
Layout imageLayout(const Workspace& ws) {
    return commandLayout(GeneratingCommand::ChineseLibrary, {ws.horizontalScan, ws.byteReverse});
}

// A vertical press goes through the workspace's glyph buffers, as the window
// always has: they are left holding the font's last glyph, row and column scan.
Status leaveLastGlyph(const OpenFile& font, Workspace& ws) {
    GlyphBuffer last;
    if (Status read = font.read(kHzk16Size - kGlyphSize, kGlyphSize, last.data()); !read.ok()) {
        return read;
    }
    ws.rowBytes = last;
    columnScan16(ws.rowBytes, ws.columnBytes);
    return Status::success();
}

// Reads the font a piece at a time and adds each piece to the image in its
// form; the row-scan image is the font's first bytes as they are.
Status writeImage(const OpenFile& font, const Workspace& ws, AtomicFile& image) {
    const Layout layout = imageLayout(ws);
    const Layout fontLayout = layoutOf(GlyphOrder::RowMsb);
    if (layout == fontLayout) {
        if (Status copied = image.appendFrom(font, 0, kHzk16Size); !copied.ok()) return copied;
        return image.commit();
    }
    Bytes piece(kPieceSize);
    for (std::size_t offset = 0; offset < kHzk16Size; offset += kPieceSize) {
        const std::span<std::uint8_t> glyphs =
            std::span(piece).first(std::min(kPieceSize, kHzk16Size - offset));
        if (Status read = font.read(offset, glyphs.size(), glyphs.data()); !read.ok()) return read;
        repackGlyphs(glyphs, fontLayout, glyphs, layout, 16, 16);
        if (Status appended = image.append(glyphs); !appended.ok()) return appended;
    }
    return image.commit();
}

// The image file at `path`, from the font in the application directory, and
// the file replaced (where a link at `path` led); on a failure, the reason,
// and the file stays as it was.
Expected<std::string> makeImage(const CommandContext& context, const std::string& path) {
    Workspace& ws = context.workspace;
    Expected<OpenFile> font = OpenFile::open(
        applicationFilePath(context.applicationDirectory, kHzk16FileName), kHzk16Size);
    if (!font) return font.status();
    if (!ws.horizontalScan) {
        if (Status left = leaveLastGlyph(*font, ws); !left.ok()) return left;
    }
    Expected<AtomicFile> image = AtomicFile::create(path);
    if (!image) return image.status();
    std::string replaced = image->target();
    if (Status written = writeImage(*font, ws, *image); !written.ok()) return written;
    return replaced;
}

std::string statusLines(const std::string& path) {
    return "已创建文件：" + path +
           "\r\n"
           "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
           "           区位码 = 汉字机内码 - 0xA0A0\r\n";
}

}  // namespace

std::string chineseLibraryFileName(const Workspace& ws, ImageNaming naming) {
    if (naming == ImageNaming::Ascii) {
        const GlyphOrder order = pressOrder(ws, GeneratingCommand::ChineseLibrary);
        return "hzk16_" + std::string(glyphOrderName(order)) + ".bin";
    }
    return "Hzk16中文字库_" + ws.modeLabel + ws.reverseSuffix + ".bin";
}

void generateChineseLibrary(const CommandContext& context) {
    const std::string path =
        applicationFilePath(context.applicationDirectory,
                            chineseLibraryFileName(context.workspace, context.imageNaming));
    const Expected<std::string> made = makeImage(context, path);
    if (!made) {
        context.messageBox.showMessage(made.message());
        return;
    }
    appendText(context.boxes, Box::Status, statusLines(*made));
}

}  // namespace dotmold
