/*
 * Turns a picture file into one glyph, its bytes and its C text. renderPicture() reads the file
 * and arranges the canvas, then either goes on in one bit or hands the canvas to greyPicture()
 * when bpp is above 1. Both ways fill a TextResult and end in writeTexts(). The first step that
 * fails ends the run and its status is returned in place of a result.
 */
#include "ui/workbench/picture_pipeline.h"

#include "picture/grey_picture.h"
#include "picture/picture_arrays.h"
#include "picture/picture_file.h"

namespace dotmold::workbench {

namespace {

// The source text of the model, and the header beside it for the styles
// that have one.
Status writeTexts(const output::SourceModel& model, const PictureRequest& request,
                  TextResult& result) {
    output::RenderOptions options;
    options.prefix = request.name;
    Expected<std::string> source = output::renderSource(model, request.style, options);
    if (!source) return source.status();
    result.source = std::move(*source);
    if (output::styleHasHeader(request.style)) {
        // Set only after the source is rendered, so it reaches the header's options alone.
        options.headerInclude = "picture.h";
        Expected<std::string> header = output::renderHeader(model, request.style, options);
        if (!header) return header.status();
        result.header = std::move(*header);
    }
    return Status::success();
}

// The picture in grey levels, as dotmold-cli image --bpp writes it.
Expected<TextResult> greyPicture(const PictureRequest& request, const GrayImage& canvas) {
    // Checked before any pixel is converted: a layout that grey packing cannot express ends here
    // with a message naming the settings to choose.
    const Expected<GreyRowPacking> packing = greyArraysPacking(request.layout, request.bpp);
    if (!packing) {
        return Expected<TextResult>::failure(
            "灰度图片逐行排列，一个字节放几个像素：扫描选「逐行」、字长 8 位、阴码，"
            "不旋转、不镜像");
    }
    const LevelGrid grid = toLevels(canvas, request.bpp, request.tone.dither, request.tone.invert);
    WorkbenchGlyph glyph;
    glyph.pixels = PixelGrid(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            // The one-bit view marks every pixel above level 0, so levels 1 and 3 look alike in
            // it; the exact levels are kept in glyph.levels.
            if (grid.at(x, y) > 0) glyph.pixels.set(x, y, true);
        }
    }
    glyph.bpp = request.bpp;
    glyph.levels = grid.levels;
    glyph.bytes = packLevels(grid, *packing);
    TextResult result;
    // Copied before the glyph is moved into the result on the next line; afterwards glyph.bytes
    // could no longer be relied on.
    result.image = glyph.bytes;
    result.glyphs.push_back(std::move(glyph));
    addByteMaps(result, request.layout);
    const output::SourceModel model = greyPictureSourceModel(
        request.file, CanvasSize{grid.width, grid.height}, {grid}, *packing, false);
    if (Status written = writeTexts(model, request, result); !written.ok()) return written;
    return result;
}

}  // namespace

Expected<TextResult> renderPicture(const PictureRequest& request) {
    Expected<QImage> picture = readPicture(request.file);
    if (!picture) return picture.status();
    auto canvas = arrangeCanvas(*picture, request.canvas);
    if (!canvas) return canvas.status();
    if (request.bpp > 1) return greyPicture(request, *canvas);
    PictureArrays arrays;
    arrays.source = request.file;
    // Taken from the arranged canvas and not from request.canvas.size, so the size matches the
    // pixels in the frame.
    arrays.canvas = CanvasSize{canvas->width, canvas->height};
    arrays.frames.push_back(toOneBit(*canvas, request.tone));
    arrays.layout = request.layout;

    TextResult result;
    WorkbenchGlyph glyph;
    glyph.pixels = arrays.frames.front();
    // One frame was pushed, so front() is that frame's bytes.
    glyph.bytes = pictureBytes(arrays).front();
    result.image = glyph.bytes;
    result.glyphs.push_back(std::move(glyph));
    addByteMaps(result, request.layout);
    if (Status written = writeTexts(pictureSourceModel(arrays), request, result); !written.ok()) {
        return written;
    }
    return result;
}

}  // namespace dotmold::workbench
