/*
 * Draws the glyphs found in C source, glyph images, font files and subset font images. addOptions
 * binds the options; run then has makeRequest check them into a DecodeInput, decodeInput read the
 * bytes and choose a decoder, and presentGlyphs show the result. The request carries two sets of
 * settings: `decoding` for the named orders and sizes, and `anyDecoding` for any layout, size or
 * grey packing, with `anyLayout` choosing between them. Options are checked before input is read,
 * so a usage error leaves standard input untouched.
 */
#include "cli/decode_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>

#include "cli/common_options.h"
#include "cli/exit_status.h"
#include "cli/layout_options.h"
#include "cli/order_option.h"
#include "cli/paths.h"
#include "cli/usage.h"
#include "cli/view_options.h"
#include "core/files.h"
#include "engine/grey_levels.h"
#include "inspect/font_format_decoding.h"
#include "inspect/gfx_decoding.h"
#include "inspect/glyph_decoding.h"
#include "inspect/subset_glyphs.h"
#include "jobs/glyphs_job.h"
#include "subset/subset_image.h"

namespace dotmold {

namespace {

// Checked only when a picture is asked for: 1024 glyphs pass, 1025 fail. Other views have no such
// limit here.
constexpr std::size_t kMostGlyphsInPicture = 1024;

// What decode is asked for: the input and how to read its glyphs.
struct DecodeInput {
    // Holds the --char and --index selections for both kinds of decoding; decodeInput copies them
    // into anyDecoding when it needs them.
    DecodeRequest decoding;
    // Any size and layout the glyphs command writes: chosen by --layout,
    // --display or a --size that is none of the named ones, or by glyphs' headings.
    bool anyLayout = false;
    // Its layout and cell are filled only from options actually given, so that a heading in the
    // source can supply the rest. A grey packing here always comes with anyLayout set.
    AnyLayoutRequest anyDecoding;
    bool binary = false;
    std::optional<std::string> file;
    ViewOptions view;
};

// No operand and "-" mean the same; later code asks this function rather than testing `file`
// alone.
bool readsStandardInput(const DecodeInput& input) { return !input.file || *input.file == "-"; }

std::string inputName(const DecodeInput& input) {
    return readsStandardInput(input) ? std::string("standard input") : *input.file;
}

Expected<std::string> readInput(const DecodeInput& input, std::istream& in) {
    if (readsStandardInput(input)) return readStreamWithin(in, "standard input", kGlyphBytesLimit);
    return readFileWithin(*input.file, kGlyphBytesLimit);
}

// Standard input has no name to judge by, so it counts as source text unless --binary is given.
// For files the ending decides in either case, so FONT.BIN is an image.
bool isImage(const DecodeInput& input) {
    if (input.binary) return true;
    if (readsStandardInput(input)) return false;
    std::string name = *input.file;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.ends_with(".bin") || name.ends_with(".fnb");
}

// The content is tested before the name: a font file or subset image is recognised by its bytes
// even when it is called .bin or --binary is given. Only what is neither is split into image and
// source text.
Expected<std::vector<ViewedGlyph>> decodeInput(const DecodeInput& input, std::istream& in) {
    const Expected<std::string> data = readInput(input, in);
    if (!data) return data.status();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data->data()),
                                              data->size());
    const bool fontFile = looksLikeFontFile(bytes);
    // Must come before the decoders below, which are not passed the grey packing for fonts and
    // subset images and would leave --bpp without effect. Font text matters only to this check;
    // without --bpp it goes on to the source decoders.
    if (input.anyDecoding.grey) {
        const bool fontText = !isImage(input) && (fontFormatOfText(*data) || holdsGfxFont(*data));
        if (fontFile || fontText || looksLikeSubsetImage(bytes)) {
            return Expected<std::vector<ViewedGlyph>>::failure(
                "--bpp: " + inputName(input) + " is a " +
                (fontFile || fontText ? "font file" : "subset font image") +
                ", which names its own bits a pixel; --bpp is for gm arrays and images of "
                "glyph records");
        }
    }
    // Only the selections are passed on; --size, --layout and --order have no effect on a font
    // file.
    if (fontFile) return decodeFontFile(bytes, inputName(input), input.decoding.selections);
    if (looksLikeSubsetImage(bytes)) {
        return decodeSubsetImageGlyphs(bytes, inputName(input), input.decoding);
    }
    // Headings written by the glyphs command switch to the any-layout decoder even when no option
    // asked for it, which is why its output can be piped in without options.
    const bool anyLayout = input.anyLayout || (!isImage(input) && holdsGlyphsHeadings(*data));
    // A copy, because `input` is const and its selections were gathered in `decoding` only.
    AnyLayoutRequest anyDecoding = input.anyDecoding;
    anyDecoding.selections = input.decoding.selections;
    if (!isImage(input)) {
        return anyLayout ? decodeSourceGlyphsAnyLayout(*data, inputName(input), anyDecoding)
                         : decodeSourceGlyphs(*data, inputName(input), input.decoding);
    }
    const std::span<const std::uint8_t> image = bytes;
    if (anyLayout) return decodeImageGlyphsAnyLayout(image, inputName(input), anyDecoding);
    // Passes the operand itself beside the display name, since an image's default size may come
    // from its file name, and "standard input" is only a label.
    return decodeImageGlyphs(image, inputName(input), input.file.value_or(""), input.decoding);
}

const char* const kOrdersHelp =
    "Orders: row-msb    each byte 8 pixels of a row, bit 7 the leftmost\n"
    "        row-lsb    each byte 8 pixels of a row, bit 0 the leftmost\n"
    "        column-lsb each byte 8 pixels of a column in an 8-row band, bit 0 the top\n"
    "        column-msb each byte 8 pixels of a column in an 8-row band, bit 7 the top\n\n"
    "Any size and layout (--layout, --display, or a --size such as 24x24 with one of\n"
    "them): gm arrays of any length are read, each at the size and layout its heading\n"
    "names unless an option says otherwise, so the glyphs command's output needs no\n"
    "options.\n\n"
    "Grey levels (--bpp 2, 4 or 8, or --display SSD1322 or SSD1327, which are 4 bits a\n"
    "pixel, first pixel high): each array or image record is read row by row at the\n"
    "--size given, each level drawn as grey.\n\n"
    "Examples:\n"
    "  dotmold-cli --order column-lsb single 中 | dotmold-cli decode --order column-lsb\n"
    "  dotmold-cli glyphs --size 24 --display SSD1306 中 | dotmold-cli decode\n"
    "  dotmold-cli decode --size 24 --layout pages-lsb --char 中 gb2312-24.bin\n"
    "  dotmold-cli decode --size 16 --bpp 4 --layout rows-lsb --index 1 grey16.bin\n";

// Lives through one parse and one run. The parser writes into the members, and the option pointers
// are null until addOptions sets them, so run depends on addOptions and on the parser still
// existing.
class DecodeCommandImpl final : public Command {
  public:
    std::string helpFooter() const override {
        return std::string(kOrdersHelp) + "\n" + layoutsHelp();
    }

    void addOptions(CLI::App& app) override {
        app_ = &app;
        app.description(
            "Draw the glyphs of C source (gm arrays, GB_16 rows, ASC_MSK lines, as dotmold\n"
            "writes them) or of an image file as a display reading the bytes in ORDER would\n"
            "show them. FILE '-' or none reads standard input; FILE ending in .bin or .fnb\n"
            "is read as an image of glyph records. An Adafruit GFX font (GFXfont, GFXglyph)\n"
            "is drawn glyph by glyph on its line, whatever ORDER. A subset font image (from\n"
            "dotmold-cli build; it starts with DMSF) is read in the size and layout its\n"
            "header names.");
        // Made here rather than in a constructor because the set needs the parser to declare its
        // options on.
        layout_ = std::make_unique<LayoutOptionSet>(app);
        size_ = addValueOption(app, "--size", sizeText_, "SIZE",
                               "16x16, 8x16 or 8x12 (default: what the source says;\n"
                               "for an image, 8x12 or 8x16 when its name says so,\n"
                               "else 16x16); any WxH to 256x256 with --layout, --display\n"
                               "or --bpp");
        charset_ = addValueOption(app, "--charset", charsetText_, "SET",
                                  "gb2312 (default) or gbk: the slot order --char finds\n"
                                  "glyphs by in an image read with --layout or --display");
        // Without allow_extra_args(false) a vector option would go on taking words, and `--char 中
        // gb2312-24.bin` would swallow the file name. By the formulas in this help, 中 (zone 54,
        // position 48) is at (94*53+47)*32 = 160928 and 'A' at (0x41-0x20)*16 = 528.
        char_ = app.add_option("--char", characters_,
                               "only the glyphs of these characters: in C source by the\n"
                               "character its comment names, in a 16x16 image at\n"
                               "(94*(zone-1)+(position-1))*32, in an ASCII image at\n"
                               "(code-0x20)*16")
                    ->type_name("TEXT")
                    ->allow_extra_args(false);
        // Kept as text, so that takeSelections can refuse a bad number with its own message.
        index_ =
            app.add_option("--index", indices_, "only glyph N, counted from 0 (may be repeated)")
                ->type_name("N")
                ->allow_extra_args(false);
        // By this rule a 13x16 glyph at 2 bits a pixel has 26 bits a row, rounded up to 4 bytes,
        // so its record is 4*16 = 64 bytes.
        bpp_ = addValueOption(app, "--bpp", bppText_, "N",
                              "bits a pixel: 1 (default), or 2, 4 or 8 grey levels packed\n"
                              "row by row as glyphs --bpp and image --bpp write them\n"
                              "(--layout rows-msb, the first pixel in the high bits, the\n"
                              "default, or rows-lsb; --display SSD1322 or SSD1327 is 4),\n"
                              "drawn as grey; an image's records are then the --size\n"
                              "height times each row's whole bytes");
        binary_ = app.add_flag("--binary")->description("read FILE as an image whatever its name");
        view_ = std::make_unique<ViewOptionSet>(app);
    }

    int run(CommandRun& run) override {
        Expected<DecodeInput> request = makeRequest(run.global, run.operands);
        // Whatever makeRequest refuses is reported as a usage error with the command's usage;
        // everything after it is a failure of the input or the run.
        if (!request) return commandUsageError(run.err, DecodeCommand::kInfo, request.message());
        const Expected<std::vector<ViewedGlyph>> decoded = decodeInput(*request, run.in);
        if (!decoded) return commandFailure(run.err, decoded.message());
        const std::vector<ViewedGlyph>& glyphs = *decoded;
        if (request->view.png && glyphs.size() > kMostGlyphsInPicture) {
            return commandFailure(run.err, "a picture holds at most " +
                                               std::to_string(kMostGlyphsInPicture) +
                                               " glyphs, not " + std::to_string(glyphs.size()) +
                                               "; choose some with --char or --index");
        }
        // A directory among decode's own options wins over one given before the command name. The
        // default comes last, and none of this is reached when decoding fails.
        const Expected<std::filesystem::path> directory = chosenDirectory(
            request->view.directory ? request->view.directory : run.global.directory,
            run.defaultDirectory);
        if (!directory) return commandFailure(run.err, directory.message());
        return presentGlyphs(glyphs, request->view, *directory, run.out, run.err);
    }

  private:
    // Stops at the first failure, so only one problem is reported at a time: view options, then
    // layout and size, then selections, then the number of operands.
    Expected<DecodeInput> makeRequest(const GlobalOptions& global,
                                      const std::vector<std::string>& operands) const {
        DecodeInput request;
        Expected<ViewOptions> view = view_->value();
        if (!view) return view.status();
        request.view = std::move(*view);
        if (Status chosen = takeLayoutAndSize(global, request); !chosen.ok()) return chosen;
        if (Status chosen = takeSelections(request); !chosen.ok()) return chosen;
        request.binary = binary_->count() > 0;
        if (operands.size() > 1) return Expected<DecodeInput>::failure("decode reads one FILE");
        if (!operands.empty()) request.file = operands.front();
        return request;
    }

    // The named orders and sizes read as the record decoder reads them; any
    // other layout or size, by the layouts. An --order before the command name
    // counts unless decode has its own.
    Status takeLayoutAndSize(const GlobalOptions& global, DecodeInput& request) const {
        // Comes first because the grey branch below returns early, and the charset has to be set
        // for it too.
        if (Status charset = takeCharset(request); !charset.ok()) return charset;
        Expected<std::optional<GreyPackingWord>> grey = greyPacking(global);
        if (!grey) return grey.status();
        if (*grey) return takeGreySize(**grey, request);
        Expected<Layout> layout = layout_->value(global);
        if (!layout) return layout.status();
        // Stored only when asked for; otherwise the field stays unset and each array's heading
        // names its layout.
        if (layout_->given() || global.order) request.anyDecoding.layout = *layout;
        const std::optional<GlyphOrder> order = glyphOrderOf(*layout);
        if (order) request.decoding.order = *order;
        // A layout with no equivalent among the named orders can be read only by the any-layout
        // decoders.
        request.anyLayout = !order;
        if (size_->count() > 0) {
            request.decoding.size = parseGlyphSize(sizeText_);
            // 16x16 with a named order stays with the record decoder. 24x24 is not a named size,
            // so it needs a layout option and then becomes the cell of the any-layout request; so
            // does 16x16 when the layout has no named order.
            if (!request.decoding.size || request.anyLayout) {
                if (!layout_->given()) {
                    return Status::failure("unknown size '" + sizeText_ +
                                           "' (use 16x16, 8x16 or 8x12, or any WxH with "
                                           "--layout or --display)");
                }
                Expected<CellSize> cell = parseAnySize(sizeText_);
                if (!cell) return cell.status();
                request.anyDecoding.cell = *cell;
                request.anyLayout = true;
            }
        }
        return Status::success();
    }

    Status takeCharset(DecodeInput& request) const {
        if (charset_->count() > 0) {
            Expected<Charset> charset = parseCharset(charsetText_);
            if (!charset) return charset.status();
            request.anyDecoding.charset = *charset;
        }
        return Status::success();
    }

    // The grey packing --bpp or a grey display asks for; nothing for one bit.
    Expected<std::optional<GreyPackingWord>> greyPacking(const GlobalOptions& global) const {
        using Packing = Expected<std::optional<GreyPackingWord>>;
        // Three outcomes leave this method: a failure, a success holding nothing (one bit a
        // pixel), and a success holding a packing. Callers therefore test twice.
        int bpp = 1;
        if (bpp_->count() > 0) {
            const Expected<int> given = parseBppOption(bppText_);
            if (!given) return given.status();
            bpp = *given;
        }
        // A grey display settles both layout and depth, so it is handled before --bpp is weighed
        // by itself.
        if (const GreyDisplay* display = findGreyDisplay(layout_->displayName())) {
            if (layout_->several()) {
                return Packing::failure(std::string("--display ") + display->name +
                                        " names the layout: choose one of --layout, --order "
                                        "and --display");
            }
            // The count matters: without --bpp, bpp is still 1 and would wrongly clash with the
            // display's 4. With SSD1322, --bpp 4 is accepted and --bpp 2 refused.
            if (bpp_->count() > 0 && bpp != display->packing.bpp) {
                return Packing::failure(
                    "--bpp " + bppText_ + ": the " + display->name + " takes " +
                    std::to_string(display->packing.bpp) + " bits a pixel (give --bpp " +
                    std::to_string(display->packing.bpp) + " or leave --bpp out)");
            }
            return std::optional<GreyPackingWord>(display->packing);
        }
        if (bpp == 1) return std::optional<GreyPackingWord>();
        const Expected<Layout> layout = layout_->value(global);
        if (!layout) return layout.status();
        const Expected<GreyRowPacking> packing = greyArraysPacking(*layout, bpp);
        if (!packing) {
            // Replaces greyArraysPacking's own message with one that names the option and the
            // layouts that would work.
            return Packing::failure(
                "--bpp " + bppText_ +
                ": grey levels are packed row by row: give --layout rows-msb (the first pixel "
                "of a byte in its high bits, the default) or rows-lsb, or --display SSD1322 or "
                "SSD1327, not " +
                layoutName(*layout));
        }
        return std::optional<GreyPackingWord>(*packing);
    }

    // Grey levels are read as any size is: the cell --size gives (an image:
    // 16x16 without it), every array and record in the packing.
    Status takeGreySize(const GreyPackingWord& grey, DecodeInput& request) const {
        // Only the any-layout decoders are handed anyDecoding, where the packing is stored, so
        // this flag has to be set along with it.
        request.anyLayout = true;
        request.anyDecoding.grey = grey;
        if (size_->count() > 0) {
            Expected<CellSize> cell = parseAnySize(sizeText_);
            if (!cell) return cell.status();
            request.anyDecoding.cell = *cell;
        }
        return Status::success();
    }

    // Any WxH a layout takes: proportional glyphs are narrower than a cell.
    static Expected<CellSize> parseAnySize(const std::string& text) {
        // Split at the first x: "12x16" gives 12 and 16, and "24", having none, gives 24 for both
        // sides. "16x" leaves an empty height and "16x16x2" a height of "16x2"; both are refused
        // below.
        const std::size_t cross = text.find('x');
        const std::string width = text.substr(0, cross);
        const std::string height = cross == std::string::npos ? width : text.substr(cross + 1);
        // Returns 0 for anything that is not one to three digits, which the range check then
        // rejects. The length limit also keeps stoi from throwing on a huge number.
        const auto side = [](const std::string& digits) {
            if (digits.empty() || digits.size() > 3 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                return 0;
            }
            return std::stoi(digits);
        };
        const int w = side(width);
        const int h = side(height);
        if (w < 1 || h < 1 || w > kMaxDecodedSide || h > kMaxDecodedSide) {
            return Expected<CellSize>::failure("unknown size '" + text +
                                               "' (use 16x16, 8x16, 8x12, or WxH from 1x1 to "
                                               "256x256 with --layout or --display)");
        }
        return CellSize{w, h};
    }

    // --char and --index in the order given.
    Status takeSelections(DecodeInput& request) const {
        // The parser stores --char and --index values in separate lists, which loses how they were
        // mixed. Walking parse_order with a cursor into each list restores it: `--char 中 --index 3
        // --char 文` reads characters_[0], indices_[0], characters_[1] and selects 中, 3, 文. This
        // works because each occurrence takes exactly one value.
        std::size_t nextCharacters = 0;
        std::size_t nextIndex = 0;
        for (const CLI::Option* given : app_->parse_order()) {
            if (given == char_) {
                const std::string& text = characters_[nextCharacters++];
                if (text.empty()) return Status::failure("--char needs at least one character");
                // Each selection carries either characters or an index, never both; here the index
                // is left empty.
                request.decoding.selections.push_back({std::nullopt, text});
            } else if (given == index_) {
                const std::string& text = indices_[nextIndex++];
                const std::optional<long> index = parseCount(text, 100'000'000);
                if (!index) {
                    return Status::failure("--index takes a glyph number from 0 up, not '" + text +
                                           "'");
                }
                request.decoding.selections.push_back({index, {}});
            }
        }
        return Status::success();
    }

    // Not owned; kept so that takeSelections can ask for the parse order after parsing.
    const CLI::App* app_ = nullptr;
    std::string sizeText_;
    std::string charsetText_;
    // Hold one element for each --char or --index given, in step with the parser's order;
    // takeSelections relies on that when it indexes them.
    std::vector<std::string> characters_;
    std::vector<std::string> indices_;
    std::unique_ptr<LayoutOptionSet> layout_;
    // The parser owns the options these pointers name; here they serve to count occurrences and to
    // recognise entries of the parse order.
    CLI::Option* size_ = nullptr;
    CLI::Option* charset_ = nullptr;
    CLI::Option* char_ = nullptr;
    CLI::Option* index_ = nullptr;
    std::string bppText_;
    CLI::Option* bpp_ = nullptr;
    CLI::Option* binary_ = nullptr;
    std::unique_ptr<ViewOptionSet> view_;
};

}  // namespace

// The way to reach the class from outside the anonymous namespace; a registry entry stores this
// function as its factory.
std::unique_ptr<Command> DecodeCommand::make() { return std::make_unique<DecodeCommandImpl>(); }

}  // namespace dotmold
