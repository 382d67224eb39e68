/*
 * Converts a Picture to and from its dictionary form, turning down any value that isValid would
 * refuse.
 */
#include "Business/Image/Picture.h"

namespace briarton {

Dict Picture::toDict() const {
    Dict dict = Dict::object();
    dict["width"] = width;
    dict["height"] = height;
    dict["rgb"] = Dict::binary(rgb);
    return dict;
}

std::optional<Picture> Picture::fromDict(const Dict& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto width = value.find("width");
    const auto height = value.find("height");
    const auto rgb = value.find("rgb");
    // Every field must be present and of its kind; a missing or wrongly typed field gives nothing.
    if (width == value.end() || !width->is_number_integer() || height == value.end() ||
        !height->is_number_integer() || rgb == value.end() || !rgb->is_binary()) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = width->get<int>();
    picture.height = height->get<int>();
    const auto& bytes = rgb->get_binary();
    picture.rgb.assign(bytes.begin(), bytes.end());
    // Example: a 2 by 2 picture needs 12 bytes, so 11 or 13 bytes give nothing.
    if (!picture.isValid()) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace briarton
