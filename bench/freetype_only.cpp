// The reference of bench/font_image.sh: FreeType alone rendering the same
// characters at the same pixel size, monochrome and hinted, on the same
// number of threads (one library and face each), touching every pixel of
// each bitmap once so that nothing is optimised away.
//
// Usage: freetype_only FONT_FILE FACE_INDEX PIXELS THREADS < code points (hex, one a line)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: freetype_only FONT INDEX PIXELS THREADS < codes\n");
        return 2;
    }
    const std::string font = argv[1];
    const long index = std::atol(argv[2]);
    const unsigned pixels = static_cast<unsigned>(std::atoi(argv[3]));
    const unsigned threads = static_cast<unsigned>(std::atoi(argv[4]));
    std::vector<char32_t> characters;
    for (std::string line; std::getline(std::cin, line);) {
        characters.push_back(static_cast<char32_t>(std::stoul(line, nullptr, 16)));
    }
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned long> lit{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            FT_Library library;
            FT_Face face;
            if (FT_Init_FreeType(&library) || FT_New_Face(library, font.c_str(), index, &face) ||
                FT_Set_Pixel_Sizes(face, 0, pixels)) {
                failed = true;
                return;
            }
            unsigned long count = 0;
            for (std::size_t i; (i = next.fetch_add(64)) < characters.size();) {
                for (std::size_t k = i; k < i + 64 && k < characters.size(); ++k) {
                    if (FT_Load_Char(face, characters[k],
                                     FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
                        continue;
                    }
                    const FT_Bitmap& bitmap = face->glyph->bitmap;
                    for (unsigned y = 0; y < bitmap.rows; ++y) {
                        for (unsigned x = 0; x < bitmap.width; ++x) {
                            count += (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
                        }
                    }
                }
            }
            lit += count;
            FT_Done_Face(face);
            FT_Done_FreeType(library);
        });
    }
    for (std::thread& worker : workers) worker.join();
    if (failed) {
        std::fprintf(stderr, "freetype_only: cannot open %s\n", font.c_str());
        return 1;
    }
    std::printf("%zu characters, %lu lit pixels\n", characters.size(), lit.load());
    return 0;
}
