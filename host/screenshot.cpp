#include "host/screenshot.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "host/files.h"

namespace host {

std::string write_png(const Picture& picture, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory, into the most it can take, then written as every
    // output is.
    std::vector<uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = png.size();
    if (png_image_write_to_memory(&image, png.data(), &size, 0, picture.rgb.data(), 0, nullptr) == 0) {
        return "cannot write screenshot " + path + ": " + image.message;
    }
    std::string error = write_file(path, std::span<const uint8_t>(png.data(), size));
    return error.empty() ? error : "cannot write screenshot " + error;
}

std::string write_screenshot(const machine::Machine& m, const std::string& path) {
    Picture picture;
    render_display(m, picture);
    return write_png(picture, path);
}

}  // namespace host
