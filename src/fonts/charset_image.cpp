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

struct Tally {
    std::size_t characters = 0;
    std::size_t missing = 0;
    std::size_t clipped = 0;
};

// Renders the slots handed out by `next` into `bytes`.
Tally renderSlots(GlyphSource& source, const std::vector<std::optional<char32_t>>& characters,
                  const CharsetImageJob& job, std::size_t record, std::atomic<std::size_t>& next,
                  std::atomic<std::size_t>& done, std::vector<std::uint8_t>& bytes) {
    Tally tally;
    const PixelGrid blank(job.placement.cell.width, job.placement.cell.height);
    const std::vector<std::uint8_t> blankBytes = encodeGlyph(blank, job.layout);
    while (true) {
        const std::size_t first = next.fetch_add(kSlotsPerTask);
        if (first >= characters.size()) break;
        const std::size_t last = std::min(first + kSlotsPerTask, characters.size());
        for (std::size_t slot = first; slot < last; ++slot) {
            std::vector<std::uint8_t> glyph = blankBytes;
            if (const std::optional<char32_t> character = characters[slot]) {
                ++tally.characters;
                if (const std::optional<Ink> ink = source.ink(*character)) {
                    const PlacedGlyph placed = placeInk(*character, *ink, job.placement);
                    tally.clipped += placed.clipped ? 1 : 0;
                    glyph = encodeGlyph(placed.pixels, job.layout);
                } else {
                    ++tally.missing;
                }
            }
            std::copy(glyph.begin(), glyph.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(slot * record));
        }
        done.fetch_add(last - first);
    }
    return tally;
}

// The inks of the characters from a source, drawn on `threads` threads (one
// copy of the source each beside the source itself).
Expected<std::vector<std::optional<Ink>>> drawInks(GlyphSource& source,
                                                   const std::vector<char32_t>& characters,
                                                   unsigned threads) {
    std::vector<std::optional<Ink>> inks(characters.size());
    std::atomic<std::size_t> next{0};
    std::vector<Status> opened(threads, Status::success());
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            std::unique_ptr<GlyphSource> own;
            if (i > 0) {
                Expected<std::unique_ptr<GlyphSource>> copy = source.copy();
                if (!copy) {
                    opened[i] = copy.status();
                    return;
                }
                own = std::move(*copy);
            }
            GlyphSource& drawing = i > 0 ? *own : source;
            while (true) {
                const std::size_t first = next.fetch_add(kSlotsPerTask);
                if (first >= characters.size()) break;
                const std::size_t last = std::min(first + kSlotsPerTask, characters.size());
                for (std::size_t k = first; k < last; ++k) inks[k] = drawing.ink(characters[k]);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (const Status& status : opened) {
        if (!status.ok()) return status;
    }
    return inks;
}

// The image placed again as one run of all its characters, so that no ink is
// cut (Overflow::Fit).
Status fitImage(GlyphSource& source, const std::vector<std::optional<char32_t>>& characters,
                const CharsetImageJob& job, unsigned threads, CharsetImage& image) {
    std::vector<char32_t> run;
    std::vector<std::size_t> slots;
    for (std::size_t slot = 0; slot < characters.size(); ++slot) {
        if (!characters[slot]) continue;
        run.push_back(*characters[slot]);
        slots.push_back(slot);
    }
    Expected<GlyphRun> placed = renderDrawnText(source, run, job.placement, [&](GlyphSource& from) {
        return drawInks(from, run, threads);
    });
    if (!placed) return placed.status();
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const std::vector<std::uint8_t> glyph = encodeGlyph(placed->glyphs[k].pixels, job.layout);
        std::copy(glyph.begin(), glyph.end(),
                  image.bytes.begin() + static_cast<std::ptrdiff_t>(slots[k] * image.glyphBytes));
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
    image.bytes.assign(image.slots * image.glyphBytes, 0);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<Tally> tallies(threads);
    std::vector<Status> opened(threads, Status::success());
    std::vector<std::thread> workers;
    // Each worker takes its own copy of the source (which shares the font's
    // one parse: see copy() in font_source.cpp), side by side.
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            std::unique_ptr<GlyphSource> own;
            if (i > 0) {
                Expected<std::unique_ptr<GlyphSource>> copy = (*first)->copy();
                if (!copy) {
                    opened[i] = copy.status();
                    return;
                }
                own = std::move(*copy);
            }
            GlyphSource& source = i > 0 ? *own : **first;
            tallies[i] =
                renderSlots(source, characters, job, image.glyphBytes, next, done, image.bytes);
        });
    }
    if (job.progress) {
        while (done.load() < image.slots) {
            job.progress(done.load(), image.slots);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        job.progress(image.slots, image.slots);
    }
    for (std::thread& worker : workers) worker.join();
    for (const Status& status : opened) {
        if (!status.ok()) return status;
    }
    for (const Tally& tally : tallies) {
        image.characters += tally.characters;
        image.missing += tally.missing;
        image.clipped += tally.clipped;
    }
    if (image.clipped > 0 && job.placement.overflow == Overflow::Fit) {
        if (Status fitted = fitImage(**first, characters, job, threads, image); !fitted.ok()) {
            return fitted;
        }
    }
    return image;
}

}  // namespace dotmold
