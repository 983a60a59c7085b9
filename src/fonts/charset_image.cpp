#include "fonts/charset_image.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/text_encoding.h"
#include "fontdata/gb2312_slots.h"
#include "fonts/font_source.h"

namespace dotmold {

namespace {

constexpr std::size_t kSlotsPerTask = 64;

std::optional<char32_t> gbkCharacter(std::uint16_t code) {
    const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    const Conversion converted = cp936ToUtf8(bytes);
    if (converted.failedAt) return std::nullopt;
    const Expected<std::vector<char32_t>> points = codePoints(converted.text);
    if (!points || points->size() != 1) return std::nullopt;
    return points->front();
}

using Visit = std::function<void(GlyphSource& drawing, std::size_t k)>;
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// Calls `visit` for each k below `count` on `threads` threads, each with the
// source it draws from (the source itself, or a copy of it for each further
// thread); `progress`, when given, is called now and then from the calling
// thread with the k done so far.
Status drawEach(GlyphSource& source, std::size_t count, unsigned threads, const Visit& visit,
                const Progress& progress) {
    if (count == 0) return Status::success();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<Status> opened(threads, Status::success());
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            std::unique_ptr<GlyphSource> own;
            if (i > 0) {
                Expected<std::unique_ptr<GlyphSource>> copy = source.copy();
                if (!copy) {
                    opened[i] = copy.status();
                    done.fetch_add(count);  // so the progress loop ends
                    return;
                }
                own = std::move(*copy);
            }
            GlyphSource& drawing = i > 0 ? *own : source;
            while (true) {
                const std::size_t first = next.fetch_add(kSlotsPerTask);
                if (first >= count) break;
                const std::size_t last = std::min(first + kSlotsPerTask, count);
                for (std::size_t k = first; k < last; ++k) visit(drawing, k);
                done.fetch_add(last - first);
            }
        });
    }
    if (progress) {
        while (done.load() < count) {
            progress(done.load(), count);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        progress(count, count);
    }
    for (std::thread& worker : workers) worker.join();
    for (const Status& status : opened) {
        if (!status.ok()) return status;
    }
    return Status::success();
}

// The inks of the characters, in order, drawn as drawEach draws them.
Expected<std::vector<std::optional<Ink>>> drawInks(GlyphSource& source,
                                                   const std::vector<char32_t>& characters,
                                                   unsigned threads) {
    std::vector<std::optional<Ink>> inks(characters.size());
    const Status drawn = drawEach(
        source, characters.size(), threads,
        [&](GlyphSource& drawing, std::size_t k) { inks[k] = drawing.ink(characters[k]); }, {});
    if (!drawn.ok()) return drawn;
    return inks;
}

// Whether an ink is larger than the cell, whatever its place: then no
// baseline lets the set fit at this size.
bool tooLarge(const Ink& ink, CellSize cell) {
    return ink.pixels.height() > cell.height || ink.pixels.width() > cell.width;
}

// Writes a placed glyph's bytes into its slot of the image.
void writeSlot(CharsetImage& image, std::size_t slot, const PixelGrid& pixels,
               const Layout& layout) {
    const std::vector<std::uint8_t> glyph = encodeGlyph(pixels, layout);
    std::copy(glyph.begin(), glyph.end(),
              image.bytes.begin() + static_cast<std::ptrdiff_t>(slot * image.glyphBytes));
}

// The image placed again as one run of all its characters, so that no ink is
// cut (Overflow::Fit), from the inks the first pass drew at the cell's size
// (`inks`, used up) and, where the font must be drawn smaller, new ones.
Status fitImage(GlyphSource& source, const std::vector<char32_t>& run,
                const std::vector<std::size_t>& slots, std::vector<std::optional<Ink>> inks,
                const CharsetImageJob& job, unsigned threads, CharsetImage& image) {
    bool firstUsed = false;
    Expected<GlyphRun> placed =
        renderDrawnText(source, run, job.placement,
                        [&](GlyphSource& from) -> Expected<std::vector<std::optional<Ink>>> {
                            if (&from == &source && !firstUsed) {
                                firstUsed = true;
                                return std::move(inks);
                            }
                            return drawInks(from, run, threads);
                        });
    if (!placed) return placed.status();
    for (std::size_t k = 0; k < slots.size(); ++k) {
        writeSlot(image, slots[k], placed->glyphs[k].pixels, job.layout);
    }
    image.clipped = 0;
    image.em = placed->em;
    image.warnings = std::move(placed->warnings);
    return Status::success();
}

}  // namespace

Expected<std::vector<std::optional<char32_t>>> charsetCharacters(Charset charset) {
    std::vector<std::optional<char32_t>> characters(charsetSlotCount(charset));
    if (charset == Charset::Gb2312) {
        const Expected<std::vector<std::optional<char32_t>>> hzk = gb2312SlotCharacters();
        if (!hzk) return hzk.status();
        std::copy(hzk->begin(), hzk->end(), characters.begin());  // the later zones are empty
        return characters;
    }
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
        characters[slot] = gbkCharacter(codeOfSlot(charset, slot));
    }
    return characters;
}

Expected<CharsetImage> renderCharsetImage(const CharsetImageJob& job) {
    if (job.placement.proportional) {
        return Expected<CharsetImage>::failure(
            "an image of a whole character set holds glyphs of one size; leave out "
            "--proportional");
    }
    Expected<std::unique_ptr<GlyphSource>> first =
        openGlyphSource(job.font, job.placement.cell, job.hinting);
    if (!first) return first.status();
    const Expected<std::vector<std::optional<char32_t>>> slots = charsetCharacters(job.charset);
    if (!slots) return slots.status();
    const std::vector<std::optional<char32_t>>& characters = *slots;
    const unsigned threads =
        std::max(1u, job.threads                        ? job.threads
                     : (*first)->copiesDrawInParallel() ? std::thread::hardware_concurrency()
                                                        : 1u);

    CharsetImage image;
    image.source = (*first)->name();
    image.em = job.placement.cell.height;
    image.slots = characters.size();
    image.glyphBytes =
        bytesPerGlyph(job.placement.cell.width, job.placement.cell.height, job.layout);
    const std::vector<std::uint8_t> blank =
        encodeGlyph(PixelGrid(job.placement.cell.width, job.placement.cell.height), job.layout);
    image.bytes.reserve(image.slots * image.glyphBytes);
    for (std::size_t slot = 0; slot < image.slots; ++slot) {
        image.bytes.insert(image.bytes.end(), blank.begin(), blank.end());
    }

    std::vector<char32_t> run;          // the characters of the set, in slot order
    std::vector<std::size_t> runSlots;  // and their slots
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
        if (!characters[slot]) continue;
        run.push_back(*characters[slot]);
        runSlots.push_back(slot);
    }
    image.characters = run.size();

    // Each glyph is placed and written as it is drawn; under Overflow::Fit its
    // ink is kept too, for placing the whole set again if any was cut.
    const bool keep = job.placement.overflow == Overflow::Fit;
    std::vector<std::optional<Ink>> inks(keep ? run.size() : 0);
    std::atomic<std::size_t> missing{0};
    std::atomic<std::size_t> clipped{0};
    std::atomic<bool> anyTooLarge{false};
    const auto draw = [&](GlyphSource& drawing, std::size_t k) {
        std::optional<Ink> ink = drawing.ink(run[k]);
        if (!ink) {
            missing.fetch_add(1);
            return;
        }
        const PlacedGlyph placed = placeInk(run[k], *ink, job.placement);
        if (placed.clipped) clipped.fetch_add(1);
        if (tooLarge(*ink, job.placement.cell)) anyTooLarge = true;
        writeSlot(image, runSlots[k], placed.pixels, job.layout);
        if (keep) inks[k] = std::move(ink);
    };
    // Under Overflow::Fit a glyph the source says surely fits the cell's size
    // is put off: if another is too large, the set is drawn smaller and the
    // glyphs put off are never drawn at this size.
    std::vector<std::uint8_t> putOff(keep ? run.size() : 0, 0);
    Status drawn = drawEach(
        **first, run.size(), threads,
        [&](GlyphSource& drawing, std::size_t k) {
            if (keep && drawing.inkSurelyFits(run[k], job.placement.cell)) {
                putOff[k] = 1;
                return;
            }
            draw(drawing, k);
        },
        job.progress);
    if (!drawn.ok()) return drawn;
    std::vector<std::size_t> later;
    for (std::size_t k = 0; k < putOff.size(); ++k) {
        if (putOff[k]) later.push_back(k);
    }
    if (anyTooLarge && !later.empty()) {
        image.missing = missing.load();
        // The set cannot fit at this size: it is placed from the glyphs drawn,
        // those put off counting as none (they are not too large), and drawn
        // smaller.
        if (fitImage(**first, run, runSlots, std::move(inks), job, threads, image).ok()) {
            return image;
        }
        // No size lets it fit: the message names every glyph cut at this
        // size, so all are drawn.
        Expected<std::vector<std::optional<Ink>>> all = drawInks(**first, run, threads);
        if (!all) return all.status();
        if (Status fitted = fitImage(**first, run, runSlots, std::move(*all), job, threads, image);
            !fitted.ok()) {
            return fitted;
        }
        return image;
    }
    drawn = drawEach(**first, later.size(), threads,
                     [&](GlyphSource& drawing, std::size_t i) { draw(drawing, later[i]); }, {});
    if (!drawn.ok()) return drawn;
    image.missing = missing.load();
    image.clipped = clipped.load();
    if (image.clipped > 0 && keep) {
        if (Status fitted = fitImage(**first, run, runSlots, std::move(inks), job, threads, image);
            !fitted.ok()) {
            return fitted;
        }
    }
    return image;
}

}  // namespace dotmold
