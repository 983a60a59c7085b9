#include "ui/workbench/picture_pipeline.h"

#include "picture/picture_arrays.h"
#include "picture/picture_file.h"

namespace dotmold::workbench {

Expected<TextResult> renderPicture(const PictureRequest& request) {
    Expected<QImage> picture = readPicture(request.file);
    if (!picture) return picture.status();
    auto canvas = arrangeCanvas(*picture, request.canvas);
    if (!canvas) return canvas.status();
    PictureArrays arrays;
    arrays.source = request.file;
    arrays.canvas = CanvasSize{canvas->width, canvas->height};
    arrays.frames.push_back(toOneBit(*canvas, request.tone));
    arrays.layout = request.layout;

    TextResult result;
    WorkbenchGlyph glyph;
    glyph.pixels = arrays.frames.front();
    glyph.bytes = pictureBytes(arrays).front();
    result.image = glyph.bytes;
    result.glyphs.push_back(std::move(glyph));
    addByteMaps(result, request.layout);
    output::RenderOptions options;
    options.prefix = request.name;
    const output::SourceModel model = pictureSourceModel(arrays);
    Expected<std::string> source = output::renderSource(model, request.style, options);
    if (!source) return source.status();
    result.source = std::move(*source);
    if (output::styleHasHeader(request.style)) {
        options.headerInclude = "picture.h";
        Expected<std::string> header = output::renderHeader(model, request.style, options);
        if (!header) return header.status();
        result.header = std::move(*header);
    }
    return result;
}

}  // namespace dotmold::workbench
