#include "library/chinese_library.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/bit_transforms.h"
#include "core/files.h"
#include "core/glyph_orders.h"
#include "core/workspace.h"

namespace dotmold {

namespace {

constexpr std::size_t kGlyphSize = 32;

// Turns the row-scan font into its column image, glyph by glyph through the
// workspace buffers. Each slot depends on its own glyph only, so the column
// bytes replace the row bytes in place; the buffers are left holding the last glyph.
void toColumnImage(Workspace& ws, Bytes& image) {
    for (auto slot = image.begin(); image.end() - slot >= std::ptrdiff_t{kGlyphSize};
         slot += kGlyphSize) {
        std::copy_n(slot, kGlyphSize, ws.rowBytes.begin());
        columnScan16(ws);  // clears columnBytes first: no trace of the glyph before
        std::copy_n(ws.columnBytes.begin(), kGlyphSize, slot);
    }
}

void reverseImage(Bytes& image) { reverseBitsOfEach(image); }

std::string statusLines(const std::string& path) {
    return "已创建文件：" + path +
           "\r\n"
           "地址计算： 字模地址 = (94*(区号-1)+(位号-1))*32\r\n"
           "           区位码 = 汉字机内码 - 0xA0A0\r\n";
}

}  // namespace

std::string chineseLibraryFileName(const Workspace& ws, ImageNaming naming) {
    if (naming == ImageNaming::Ascii) {
        const GlyphOrder order =
            emittedOrder(GeneratingCommand::ChineseLibrary, {ws.horizontalScan, ws.byteReverse});
        return "hzk16_" + std::string(glyphOrderName(order)) + ".bin";
    }
    return "Hzk16中文字库_" + ws.modeLabel + ws.reverseSuffix + ".bin";
}

void generateChineseLibrary(const CommandContext& context) {
    Workspace& ws = context.workspace;
    Bytes image;
    const std::string fontPath = applicationFilePath(context.applicationDirectory, kHzk16FileName);
    if (Status read = readFilePrefix(fontPath, kHzk16Size, image); !read.ok()) {
        context.messageBox.showMessage(read.message());
        return;
    }
    if (!ws.horizontalScan) toColumnImage(ws, image);
    // The same reversal rule as the structure table: in vertical scan, byte
    // reverse means the column bytes as columnScan16 builds them.
    if (ws.horizontalScan == ws.byteReverse) reverseImage(image);

    const std::string path = applicationFilePath(context.applicationDirectory,
                                                 chineseLibraryFileName(ws, context.imageNaming));
    if (Status written = writeFileAtomically(path, image); !written.ok()) {
        context.messageBox.showMessage(written.message());
        return;
    }
    appendText(context.boxes, Box::Text4, statusLines(path));
}

}  // namespace dotmold
