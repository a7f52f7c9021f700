/*
 * Saves the rendered display as an RGB PNG through libpng. write_screenshot renders the machine
 * into a picture and hands it to write_png, which owns the file handle and turns failures into
 * messages, while encode_png only reports success or failure.
 */
#include "host/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives here.
bool encode_png(FILE* file, int width, int height, const uint8_t* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp first returns 0; a libpng error in a later call comes back here with nonzero. It
    // stands after both structs exist, so this branch can free both.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string write_png(const Picture& picture, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "cannot write screenshot " + path + ": " + std::strerror(errno);
    bool ok = encode_png(file, picture.width, picture.height, picture.rgb.data());
    // Closing flushes buffered bytes, so a full disk may show only now. The file is closed whether
    // or not encoding succeeded.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) return "cannot write screenshot " + path + ": PNG encoding or write failed";
    return {};
}

std::string write_screenshot(const machine::Machine& m, const std::string& path) {
    Picture picture;
    render_display(m, picture);
    return write_png(picture, path);
}

}  // namespace host
