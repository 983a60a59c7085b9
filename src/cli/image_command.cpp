/*
 * Turns one picture file into C source for a display, with raw bytes, a preview and a header as
 * optional extra files. The option texts filled by the CLI11 parse are checked and gathered into
 * one request before the picture is opened. The picture is then arranged on a grey canvas and goes
 * one of two ways: to lit and unlit pixels in a bit layout, or to packed grey levels. Both ways
 * render and encode the source first, write the extra files next and print the source last.
 * addOptions has to be called before run, which uses the option objects created there.
 */
#include "cli/image_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>

#include "cli/exit_status.h"
#include "cli/layout_options.h"
#include "cli/output_options.h"
#include "cli/output_text.h"
#include "cli/usage.h"
#include "core/files.h"
#include "core/layout.h"
#include "output/style.h"
#include "picture/canvas.h"
#include "picture/grey_picture.h"
#include "picture/one_bit.h"
#include "picture/picture_arrays.h"
#include "picture/picture_source.h"
#include "picture/preview.h"

namespace dotmold {

namespace {

constexpr const char* kDescription =
    "Bring a picture (PNG, BMP, JPEG, or the first frame of a GIF) to a canvas, turn\n"
    "it into lit and unlit pixels and write it as C arrays in a display's byte\n"
    "layout: one array, or one a tile with --tiles. Dark pixels are lit (bit 1\n"
    "unless the layout inverts), like ink on paper; transparent pixels are the\n"
    "background colour.";

// The weights add up to 1000 and the 500 rounds to the nearest whole number. By this formula pure
// red is (299 x 255 + 500) / 1000 = 76, below the default threshold of 128 and so lit, while pure
// green is 150 and stays unlit. This is fixed text: a change to the limits, the weights or the
// order of steps in the picture code has to be made here by hand.
constexpr const char* kFooter =
    "Luminance: (299 R + 587 G + 114 B + 500) / 1000 of each pixel over the\n"
    "background. A pixel is lit where it is darker than the threshold; the dithers\n"
    "spread or order the difference (floyd-steinberg 7/16 right, 3/16, 5/16, 1/16\n"
    "below; atkinson 1/8 to six neighbours; bayer4 and bayer8 the ordered Bayer\n"
    "matrices). The order of the steps: background, rotation, flip, scaling to\n"
    "the canvas, tone, invert, tiles.\n\n"
    "Bounds: a file of at most 32 MiB and a picture of at most 16384 a side and\n"
    "16777216 pixels (4096x4096), checked before it is decoded; a canvas of at\n"
    "most 16384 a side and 16777216 pixels.\n\n"
    "Example, a boot logo for a 128x64 SSD1306:\n"
    "  dotmold-cli image --size 128x64 --display SSD1306 --dither atkinson \\\n"
    "      --preview logo-preview.png --bin logo.bin logo.png > logo.c\n";

// What makeRequest has checked and convert works from. An empty optional means the option was not
// given: without tiles there is one frame, and without a file name that file is not written. When
// grey is set, layout keeps its default and is not read.
struct ImageRequest {
    std::string file;
    CanvasOptions canvas;
    ToneOptions tone;
    std::optional<CanvasSize> tiles;
    Layout layout;
    std::optional<GreyPacking> grey;  // --bpp 2, 4 or 8, or a grey display
    int pageHeight = 0;               // the preview's bands; 0 for none
    bool art = false;
    std::optional<std::string> binFile;
    std::optional<std::string> previewFile;
    OutputOptions output;
};

// The page bands the layout cuts the picture into, as the preview marks them:
// pages that run across the picture (not turned a quarter); none for other scans.
int bandHeightOf(const Layout& layout) {
    if (layout.scan != Scan::Pages) return 0;
    if (layout.rotation == Rotation::Quarter || layout.rotation == Rotation::ThreeQuarters)
        return 0;
    // A page is as many rows high as a word has bits: with 8-bit words, a picture of 64 rows is
    // marked in 8 bands.
    return layout.wordBits;
}

// from_chars accepts a minus sign but no plus sign and no leading space. The end pointer has to
// reach the end of the text, so 90 gives 90 while 90deg gives nothing, and a number too large for
// an int comes back as an error. Ranges are left to the callers.
std::optional<int> parseNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
    return value;
}

// The frames follow one another with no header, count or padding, so whoever reads the bytes has
// to know the frame size. Three frames of 32 bytes give 96 bytes, the third starting at byte 64.
Bytes joined(const std::vector<std::vector<std::uint8_t>>& frames) {
    Bytes bytes;
    for (const auto& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

class ImageCommandImpl : public Command {
  public:
    std::string helpFooter() const override { return std::string(kFooter) + "\n" + layoutsHelp(); }

    void addOptions(CLI::App& app) override {
        app.description(kDescription);
        text(app, "--size", size_, "WxH", "the canvas (default: the picture's own size, turned)");
        text(app, "--fit", fit_, "FIT",
             "contain (default: all of the picture, aspect kept),\n"
             "cover (the canvas filled, aspect kept, overhang cut),\n"
             "stretch, or none (not scaled)");
        text(app, "--align", align_, "WHERE",
             "center (default), top, bottom, left, right, top-left,\n"
             "top-right, bottom-left or bottom-right");
        text(app, "--resample", resample_, "HOW",
             "smooth (default: the area's average when shrinking,\n"
             "bilinear when enlarging) or nearest (for pixel art)");
        text(app, "--background", background_, "COLOUR",
             "#RRGGBB, #RGB or a colour name (default white: unlit)");
        text(app, "--rotate", rotate_, "DEGREES", "0 (default), 90, 180 or 270, clockwise");
        text(app, "--flip", flip_, "h|v",
             "mirror left-right (h) or top-bottom (v), after\n"
             "--rotate");
        text(app, "--threshold", threshold_, "0..255",
             "lit below this luminance (default 128); for the bayer\n"
             "dithers it shifts the pattern");
        text(app, "--dither", dither_, "HOW",
             "none (default), floyd-steinberg, atkinson, bayer4 or\n"
             "bayer8");
        invert_ = app.add_flag("--invert")->description("swap lit and unlit pixels at the end");
        text(app, "--tiles", tiles_, "WxH",
             "cut the canvas into frames of this size, row by row,\n"
             "one array each");
        layout_ = std::make_unique<LayoutOptionSet>(app);
        text(app, "--bpp", bpp_, "N",
             "bits a pixel: 1 (default: lit or unlit), or 2, 4 or 8\n"
             "grey levels packed row by row, with --layout rows-msb\n"
             "or rows-lsb; --display SSD1322 or SSD1327 is 4");
        art_ = app.add_flag("--art")->description("draw each array's pixels in its comment");
        text(app, "--bin", bin_, "FILE", "also write the raw bytes to FILE, frame after frame");
        text(app, "--preview", preview_, "FILE.png",
             "also write what the display shows, scaled up, its\n"
             "page bands tinted");
        output_ = std::make_unique<OutputOptionSet>(app);
    }

    int run(CommandRun& run) override {
        Expected<ImageRequest> request = makeRequest(run);
        if (!request) return commandUsageError(run.err, ImageCommand::kInfo, request.message());
        return convert(*request, run);
    }

  private:
    // CLI11 writes to the bound member while it parses, so the member has to outlive the parse.
    // When an option is repeated, the last value counts.
    static void text(CLI::App& app, const std::string& name, std::string& value,
                     const std::string& valueName, const std::string& description) {
        app.add_option(name, value, description)
            ->type_name(valueName)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    // Gives the messages one form, for example: --rotate '45': use 0, 90, 180 or 270.
    static Status bad(const std::string& option, const std::string& value,
                      const std::string& expected) {
        return Status::failure(option + " '" + value + "': " + expected);
    }

    // Reads an option's text into `target` through `parse`; an option not
    // given leaves the target as it is.
    template <typename T, typename Parse>
    static Status readValue(const std::string& option, const std::string& text, Parse parse,
                            const std::string& expected, T& target) {
        // Emptiness is the test for an option not given, so --size with an empty value acts like
        // no --size.
        if (text.empty()) return Status::success();
        const auto value = parse(text);
        // The target is written only after a successful parse. It may be a plain value or an
        // optional, since both can be assigned from the parsed value.
        if (!value) return bad(option, text, expected);
        target = *value;
        return Status::success();
    }

    // The list is built before this function runs, so its checks have been made in the order
    // written, the later ones even after an earlier failure. That does no harm, because the
    // callers drop the request on failure. The order of the list decides which error the user
    // sees.
    static Status firstFailure(std::initializer_list<Status> statuses) {
        for (const Status& status : statuses)
            if (!status.ok()) return status;
        return Status::success();
    }

    static std::optional<int> parseRotation(const std::string& text) {
        const auto degrees = parseNumber(text);
        // The remainder alone does not decide: -90 and 360 are multiples of 90 too, and the range
        // test refuses them.
        if (!degrees || *degrees % 90 != 0 || *degrees < 0 || *degrees > 270) return {};
        return degrees;
    }

    static std::optional<int> parseThreshold(const std::string& text) {
        const auto threshold = parseNumber(text);
        // Both ends are accepted. Without a dither and before --invert, 0 lights no pixel, since
        // no luminance lies below it, and 255 leaves only full white unlit.
        if (!threshold || *threshold < 0 || *threshold > 255) return {};
        return threshold;
    }

    // A field keeps its default when its option is missing. --size and --tiles share one parser
    // and so the same limits. Whether the tiles suit the canvas is not checked here, because
    // without --size the canvas takes its size from the picture, which has not been loaded yet.
    Status readCanvasOptions(ImageRequest& request) const {
        CanvasOptions& canvas = request.canvas;
        return firstFailure({
            readValue("--size", size_, parseCanvasSize,
                      "give WxH, each side 1 to 16384, at most 16777216 pixels", canvas.size),
            readValue("--fit", fit_, parseFit, "use contain, cover, stretch or none", canvas.fit),
            readValue("--align", align_, parseAlign,
                      "use center, top, bottom, left, right, top-left, top-right, "
                      "bottom-left or bottom-right",
                      canvas.align),
            readValue("--resample", resample_, parseScaling, "use smooth or nearest",
                      canvas.scaling),
            readValue("--background", background_, parseColour,
                      "give #RRGGBB, #RGB or a colour name such as white or black",
                      canvas.background),
            readValue("--rotate", rotate_, parseRotation, "use 0, 90, 180 or 270", canvas.rotation),
            readValue("--flip", flip_, parseFlip, "use h or v", canvas.flip),
            readValue("--tiles", tiles_, parseCanvasSize, "give WxH, each side 1 to 16384",
                      request.tiles),
        });
    }

    Status readToneOptions(ImageRequest& request) const {
        const Status values = firstFailure({
            readValue("--threshold", threshold_, parseThreshold, "give a number from 0 to 255",
                      request.tone.threshold),
            readValue("--dither", dither_, parseDither,
                      "use none, floyd-steinberg, atkinson, bayer4 or bayer8", request.tone.dither),
        });
        if (!values.ok()) return values;
        request.tone.invert = invert_->count() > 0;
        return Status::success();
    }

    static std::optional<int> parseBpp(const std::string& text) {
        const auto bpp = parseNumber(text);
        // These are the depths at which whole pixels fill a byte: 8, 4, 2 or 1 of them. At 3 bits
        // a pixel, some pixels would lie across two bytes.
        if (!bpp || (*bpp != 1 && *bpp != 2 && *bpp != 4 && *bpp != 8)) return {};
        return bpp;
    }

    // Grey levels: a grey display's packing, or --bpp with a row layout.
    Status readGreyOptions(ImageRequest& request, const GlobalOptions& global) const {
        // Stands for one bit a pixel when --bpp is missing; request.grey then stays empty unless a
        // grey display is chosen.
        int bpp = 1;
        if (Status read = readValue("--bpp", bpp_, parseBpp, "use 1, 2, 4 or 8", bpp); !read.ok()) {
            return read;
        }
        const GreyDisplay* display = findGreyDisplay(layout_->displayName());
        if (display) {
            // The layout's value is not read on this path, as the display's packing replaces it,
            // so the rule of at most one layout choice is checked by itself.
            if (Status one = layout_->atMostOne(); !one.ok()) return one;
            // The text is tested as well because bpp is 1 without the option, which would clash
            // with a 4-bit display although the user asked for nothing. An explicit --bpp 1 does
            // clash and is refused.
            if (!bpp_.empty() && bpp != display->packing.bpp) {
                return bad("--bpp", bpp_,
                           std::string("the ") + display->name + " takes " +
                               std::to_string(display->packing.bpp) + " bits a pixel");
            }
            request.grey = display->packing;
        } else if (bpp > 1) {
            const Expected<Layout> layout = layout_->value(global);
            if (!layout) return layout.status();
            // The check goes by the name of the layout that results, so a layout taken from the
            // global options is held to the same rule as one given with --layout.
            const std::string name = layoutName(*layout);
            if (name != "rows-msb" && name != "rows-lsb") {
                return bad("--bpp", bpp_,
                           "grey levels are packed row by row: give --layout rows-msb (the "
                           "first pixel of a byte in its high bits) or rows-lsb, or --display "
                           "SSD1322 or SSD1327, not " +
                               name);
            }
            // The second value is true when the first pixel goes in the low bits. At 4 bits a
            // pixel, the levels 10 and 3 become the byte 0x3A with rows-lsb and 0xA3 with
            // rows-msb.
            request.grey = GreyPacking{bpp, name == "rows-lsb"};
        }
        // Has to wait until grey is settled, since a grey display switches the levels on without
        // --bpp. A threshold that is no number from 0 to 255 has already been refused by
        // readToneOptions.
        if (request.grey && !threshold_.empty()) {
            return bad("--threshold", threshold_,
                       "grey levels take every luminance; --threshold is for 1 bit a pixel");
        }
        return Status::success();
    }

    Status readLayoutOptions(ImageRequest& request, const GlobalOptions& global) const {
        if (Status grey = readGreyOptions(request, global); !grey.ok()) return grey;
        // With grey levels the one-bit layout is not read, and pageHeight stays 0 so that no bands
        // are marked.
        if (request.grey) return Status::success();
        const Expected<Layout> layout = layout_->value(global);
        if (!layout) return layout.status();
        request.layout = *layout;
        request.pageHeight = bandHeightOf(*layout);
        return Status::success();
    }

    // The first step that fails ends the work. The picture has not been opened at this point, so a
    // wrong option is reported before a missing or broken file.
    Expected<ImageRequest> makeRequest(const CommandRun& run) const {
        if (run.operands.size() != 1)
            return Expected<ImageRequest>::failure(run.operands.empty()
                                                       ? "give the picture FILE"
                                                       : "give one picture FILE, not " +
                                                             std::to_string(run.operands.size()));
        ImageRequest request;
        request.file = run.operands.front();
        if (Status status = readCanvasOptions(request); !status.ok()) return status;
        if (Status status = readToneOptions(request); !status.ok()) return status;
        if (Status status = readLayoutOptions(request, run.global); !status.ok()) return status;
        // The global options come first and the command's own are laid over them;
        // checkOutputOptions then has to see the combined result.
        request.output = run.global.output;
        if (Status status = output_->collect(request.output); !status.ok()) return status;
        if (Status suited = checkOutputOptions(ImageCommand::kInfo, request.output); !suited.ok()) {
            return suited;
        }
        request.art = art_->count() > 0;
        if (!bin_.empty()) request.binFile = bin_;
        if (!preview_.empty()) request.previewFile = preview_;
        return request;
    }

    struct SourceTexts {
        std::string source;
        std::optional<std::string> header;
    };

    // The arrays in the chosen style, and the header for --header.
    static Expected<SourceTexts> sourceTexts(const PictureArrays& arrays,
                                             const OutputOptions& output, Encoding encoding) {
        Expected<StyledOutput> styled =
            renderStyled(pictureSourceModel(arrays), output, encoding == Encoding::Gbk);
        if (!styled) return styled.status();
        return SourceTexts{std::move(styled->result), std::move(styled->header)};
    }

    // Writes the bytes as they stand, so the text has to be in the output encoding already.
    static Status writeText(const std::string& path, const std::string& text) {
        return writeFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }

    // Everything is worked out before the first file is written, so that a
    // refusal leaves nothing behind.
    static int convert(const ImageRequest& request, CommandRun& run) {
        const Expected<RgbaPicture> picture = loadPicture(request.file);
        if (!picture) return commandFailure(run.err, picture.message());
        const Expected<GrayImage> canvas = arrangeCanvas(*picture, request.canvas);
        // arrangeCanvas is not given the file's name, so it is put in front of the message here,
        // as it is for the splits into tiles.
        if (!canvas) return commandFailure(run.err, request.file + ": " + canvas.message());
        // The branch comes after the canvas is arranged, so background, rotation, flip and scaling
        // act alike on both paths; they part at the tone step.
        if (request.grey) return convertGrey(request, *canvas, run);
        const PixelGrid grid = toOneBit(*canvas, request.tone);

        // The size is that of the whole canvas, with tiles as well. The braces fill the fields in
        // the order they are declared, and the empty pair is the list of frames, filled just
        // below.
        PictureArrays arrays{
            request.file, CanvasSize{grid.width(), grid.height()}, {}, request.layout, request.art};
        // A 128x64 canvas with --tiles 32x32 gives 4 x 2 = 8 frames, taken row by row, and so 8
        // arrays.
        if (request.tiles) {
            auto frames = splitFrames(grid, *request.tiles);
            if (!frames) return commandFailure(run.err, request.file + ": " + frames.message());
            arrays.frames = std::move(*frames);
        } else {
            // The frame is a copy, so grid stays whole for the preview.
            arrays.frames.push_back(grid);
        }
        const Encoding encoding = run.global.outputEncoding;
        const Expected<SourceTexts> texts = sourceTexts(arrays, request.output, encoding);
        if (!texts) return commandFailure(run.err, texts.message());
        const Expected<EncodedTexts> encoded =
            encodeOutputTexts(texts->source, texts->header, encoding);
        if (!encoded) return commandFailure(run.err, encoded.message());

        // The files are written one after another. A write that fails ends the run there: files
        // already written stay, and no source is printed.
        if (request.binFile) {
            const Status written =
                writeFileAtomically(*request.binFile, joined(pictureBytes(arrays)));
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        if (request.previewFile) {
            // Drawn from the whole grid and not from the frames, so the preview shows the canvas
            // uncut even with --tiles.
            const Status written =
                writePreview(*request.previewFile, grid, kPreviewScale, request.pageHeight);
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        if (encoded->header) {
            // Dereferences headerFile without a test of its own, relying on a header text being
            // made only when --header named a file.
            const Status written = writeText(*request.output.headerFile, *encoded->header);
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        // Comes last, so that the source is printed only once the files asked for beside it have
        // been written.
        run.out << encoded->source;
        return kExitSuccess;
    }

    // The grey path of convert: levels, frames, packed bytes.
    static int convertGrey(const ImageRequest& request, const GrayImage& canvas, CommandRun& run) {
        const GreyPacking& packing = *request.grey;
        // The threshold is not passed on, which is why readGreyOptions refuses --threshold beside
        // grey levels. Dither and invert act here as they do for one bit.
        const LevelGrid grid =
            toLevels(canvas, packing.bpp, request.tone.dither, request.tone.invert);
        std::vector<LevelGrid> frames;
        if (request.tiles) {
            auto split = splitLevelFrames(grid, *request.tiles);
            if (!split) return commandFailure(run.err, request.file + ": " + split.message());
            frames = std::move(*split);
        } else {
            frames.push_back(grid);
        }
        const Encoding encoding = run.global.outputEncoding;
        // Goes through the same renderer as the one-bit arrays, with a different model, so the
        // output options are applied in one place for both.
        Expected<StyledOutput> styled =
            renderStyled(greyPictureSourceModel(request.file, CanvasSize{grid.width, grid.height},
                                                frames, packing, request.art),
                         request.output, encoding == Encoding::Gbk);
        if (!styled) return commandFailure(run.err, styled.message());
        const Expected<EncodedTexts> encoded =
            encodeOutputTexts(std::move(styled->result), std::move(styled->header), encoding);
        if (!encoded) return commandFailure(run.err, encoded.message());
        if (request.binFile) {
            Bytes bytes;
            for (const LevelGrid& frame : frames) {
                // Each frame is packed by itself and so begins on a fresh byte. At 4 bits a pixel,
                // a 128x64 frame has 8192 pixels and takes 4096 bytes.
                const std::vector<std::uint8_t> packed = packLevels(frame, packing);
                bytes.insert(bytes.end(), packed.begin(), packed.end());
            }
            const Status written = writeFileAtomically(*request.binFile, bytes);
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        if (request.previewFile) {
            // The depth goes along because a level means nothing without it: 3 is the highest
            // level at 2 bits a pixel but the fourth of 16 at 4 bits. No band height is passed, as
            // levels packed row by row have no pages.
            const Status written =
                writeGreyPreview(*request.previewFile, grid, packing.bpp, kPreviewScale);
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        if (encoded->header) {
            const Status written = writeText(*request.output.headerFile, *encoded->header);
            if (!written.ok()) return commandFailure(run.err, written.message());
        }
        run.out << encoded->source;
        return kExitSuccess;
    }

    // The option texts as typed. Empty means not given, so a default value must not be set here:
    // it would look like the user's own and, for --threshold, be refused with grey levels.
    std::string size_, fit_, align_, resample_, background_, rotate_, flip_;
    std::string threshold_, dither_, tiles_, bin_, preview_, bpp_;
    // Owned by the CLI::App and read for their count alone. They are null until addOptions has
    // run.
    CLI::Option* invert_ = nullptr;
    CLI::Option* art_ = nullptr;
    std::unique_ptr<LayoutOptionSet> layout_;
    std::unique_ptr<OutputOptionSet> output_;
};

}  // namespace

std::unique_ptr<Command> ImageCommand::make() { return std::make_unique<ImageCommandImpl>(); }

}  // namespace dotmold
