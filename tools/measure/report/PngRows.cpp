#include "measure/report/PngRows.h"

#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/OutputFile.h"

namespace {

// The compressed bytes go out in blocks of this size.
const size_t blockBytes = 1 << 16;

struct PngSink {
    int descriptor = -1;
    std::vector<uint8_t> block;
    std::string failure;  // the first reason the file could not be written
};

bool flush(PngSink& sink)
{
    int error = 0;
    if (!sink.block.empty() && !writeAll(sink.descriptor, sink.block.data(), sink.block.size(), error)) {
        sink.failure = std::strerror(error);
        return false;
    }
    sink.block.clear();
    return true;
}

void pngWrite(png_structp png, png_bytep data, size_t length)
{
    PngSink& sink = *static_cast<PngSink*>(png_get_io_ptr(png));
    sink.block.insert(sink.block.end(), data, data + length);
    if (sink.block.size() >= blockBytes && !flush(sink))
        png_error(png, sink.failure.c_str());
}

void pngFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message)
{
    PngSink& sink = *static_cast<PngSink*>(png_get_error_ptr(png));
    if (sink.failure.empty())
        sink.failure = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Everything libpng is asked for happens here, where its errors jump back to.
bool encode(png_structp png, png_infop info, int width, int height, const PngRowSource& rows)
{
    std::vector<uint8_t> row(size_t(width) * 3);
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        rows(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePngRows(const std::string& path, int width, int height, const PngRowSource& rows, std::string& reason)
{
    // A fresh file beside the path, renamed over it once whole, as every output is written.
    // Its name is short, so that a name as long as the file system takes still fits.
    const size_t slash = path.rfind('/');
    std::string temporary = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".png-XXXXXX";
    PngSink sink;
    sink.descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (sink.descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    fchmod(sink.descriptor, 0644);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &sink, pngWrite, pngFlush);
        written = encode(png, info, width, height, rows) && flush(sink);
    } else {
        sink.failure = "no memory for the PNG encoder";
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (close(sink.descriptor) != 0 && written) {
        sink.failure = std::strerror(errno);
        written = false;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        sink.failure = std::strerror(errno);
        written = false;
    }
    if (!written) {
        reason = sink.failure.empty() ? "the PNG encoder failed" : sink.failure;
        unlink(temporary.c_str());
    }
    return written;
}
