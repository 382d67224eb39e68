/*
 * Encodes generated pictures with JpegEncoder and reads the result back with libjpeg, checking the
 * size, the component count, how the quality changes the quantisation table and that incomplete
 * pictures are refused. It also round-trips a Picture through a Dict.
 */
#include <csetjmp>
#include <cstdio>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "Business/Image/JpegEncoder.h"

namespace briarton {
namespace {

// Packed RGB, three bytes per pixel, row by row; x * 255 / width stays below 255, so width 37 ends
// at 36 * 255 / 37 = 248.
Picture gradient(int width, int height) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgb.push_back(static_cast<std::uint8_t>(x * 255 / width));
            picture.rgb.push_back(static_cast<std::uint8_t>(y * 255 / height));
            picture.rgb.push_back(128);
        }
    }
    return picture;
}

struct Header {
    int width = 0;
    int height = 0;
    int components = 0;
    int firstLuminanceStep = 0;  // the DC step of the luminance quantisation table
};

// base is the first member, so the jpeg_error_mgr pointer libjpeg hands back can be cast to
// DecodeErrors to reach jump.
struct DecodeErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

std::optional<Header> readHeader(const std::string& bytes) {
    jpeg_decompress_struct decompress{};
    DecodeErrors errors{};
    decompress.err = jpeg_std_error(&errors.base);
    // libjpeg's default error_exit ends the process; jumping back to setjmp turns a bad stream
    // into nullopt instead.
    errors.base.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<DecodeErrors*>(info->err)->jump, 1); };
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&decompress);
        return std::nullopt;
    }
    jpeg_create_decompress(&decompress);
    jpeg_mem_src(&decompress, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Only the header is read; the quantisation tables are already filled in by then.
    jpeg_read_header(&decompress, TRUE);
    Header header{static_cast<int>(decompress.image_width), static_cast<int>(decompress.image_height),
                  decompress.num_components, decompress.quant_tbl_ptrs[0]->quantval[0]};
    jpeg_destroy_decompress(&decompress);
    return header;
}

TEST(JpegEncoder, EncodesAPictureThatReadsBackWithItsSize) {
    const auto bytes = JpegEncoder::encode(gradient(37, 21));
    ASSERT_TRUE(bytes.has_value());
    const auto header = readHeader(*bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 37);
    EXPECT_EQ(header->height, 21);
    EXPECT_EQ(header->components, 3);
}

TEST(JpegEncoder, QualityPointEightIsTheLibrarysEighty) {
    // The standard luminance table starts at 16; quality 80 scales it by 0.4, quality 100 to 1.
    const auto uploadQuality = readHeader(*JpegEncoder::encode(gradient(8, 8)));
    // The first call passes no quality; its step of 6 is 16 * 0.4 = 6.4 rounded, which ties the
    // default to quality 80.
    const auto best = readHeader(*JpegEncoder::encode(gradient(8, 8), 1.0));
    ASSERT_TRUE(uploadQuality && best);
    EXPECT_EQ(uploadQuality->firstLuminanceStep, 6);
    EXPECT_EQ(best->firstLuminanceStep, 1);
}

TEST(JpegEncoder, RefusesPicturesThatAreNotWhole) {
    Picture shortRows = gradient(4, 4);
    shortRows.rgb.pop_back();
    // An empty picture, a zero width, and 4 × 4 × 3 = 48 bytes cut to 47.
    for (const Picture& picture : {Picture{}, Picture{0, 4, {}}, shortRows}) {
        EXPECT_FALSE(JpegEncoder::encode(picture).has_value());
    }
}

TEST(Picture, TravelsInsideARequestDictionaryUnchanged) {
    const Picture picture = gradient(3, 2);
    Dict form = Dict::object();
    form["fileIds"] = picture.toDict();
    // Reads from a copy of the form, so the picture must survive copying the Dict.
    const auto back = Picture::fromDict(Dict(form)["fileIds"]);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgb, picture.rgb);
    EXPECT_FALSE(Picture::fromDict(Dict("not a picture")).has_value());
}

}  // namespace
}  // namespace briarton
