// Decodes a PNG with libpng, for the screenshot tests.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fgtest {

// Reads a PNG through libpng's simplified API into packed 8-bit RGB, so that a test can look at
// one pixel at a time; a read that fails leaves ok false.
struct Png {
    bool ok = false;
    bool rgb = false;  // stored as 8-bit truecolour without alpha
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGB

    // Does no range check; at width 640, pixel (1, 2) starts at byte (2 * 640 + 1) * 3 = 3843.
    std::array<uint8_t, 3> at(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

inline Png read_png(const std::string& path) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // Describes the file's own format, so it has to be taken before image.format is overwritten
    // with the format asked of libpng.
    out.rgb = (image.format & PNG_FORMAT_FLAG_COLOR) != 0 && (image.format & PNG_FORMAT_FLAG_ALPHA) == 0 &&
              (image.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    return out;
}

}  // namespace fgtest
