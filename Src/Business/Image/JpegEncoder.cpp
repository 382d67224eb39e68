/*
 * Encodes an RGB picture to JPEG in memory with libjpeg. Library errors jump back into encode
 * through setjmp/longjmp, so a failure returns nothing and a log line instead of ending the
 * process.
 */
#include "Business/Image/JpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <spdlog/spdlog.h>

namespace briarton {

namespace {

// libjpeg's default error handler ends the process; this one jumps back into encode().
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    // The cast holds because base is ErrorManager's first member, so err points at the whole
    // struct.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Replaces emit_message so that libjpeg's warnings and trace messages are dropped.
void quiet(j_common_ptr, int) {}

}  // namespace

std::optional<std::string> JpegEncoder::encode(const Picture& picture, double quality) {
    if (!picture.isValid()) {
        spdlog::warn("JpegEncoder encode: not a valid picture ({}x{}, {} bytes)", picture.width, picture.height,
                     picture.rgb.size());
        return std::nullopt;
    }
    jpeg_compress_struct compress{};
    ErrorManager errors{};
    compress.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = quiet;
    // Filled by libjpeg; released below on every path, after a jump included.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    // setjmp returns zero on the way in and nonzero after onError jumps. The message is formatted
    // before the destroy, and free on a still-null buffer does nothing.
    if (setjmp(errors.jump) != 0) {
        char message[JMSG_LENGTH_MAX];
        errors.base.format_message(reinterpret_cast<j_common_ptr>(&compress), message);
        jpeg_destroy_compress(&compress);
        std::free(buffer);
        spdlog::warn("JpegEncoder encode: {}", message);
        return std::nullopt;
    }
    jpeg_create_compress(&compress);
    // libjpeg allocates and grows buffer itself and sets size when the compression finishes.
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(picture.width);
    compress.image_height = static_cast<JDIMENSION>(picture.height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&compress);
    // Example: 0.8 gives 80, 1.5 is clamped to 100, and 0.004 rounds to 0 and is raised to 1 on
    // the next line.
    const int scaled = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    jpeg_set_quality(&compress, std::max(scaled, 1), TRUE);
    jpeg_start_compress(&compress, TRUE);
    // Example: a picture 640 wide has rows of 1920 bytes.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
    while (compress.next_scanline < compress.image_height) {
        // libjpeg takes rows as non-const pointers but only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(picture.rgb.data() + compress.next_scanline * stride);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    // The bytes are copied out before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&compress);
    std::free(buffer);
    return bytes;
}

}  // namespace briarton
