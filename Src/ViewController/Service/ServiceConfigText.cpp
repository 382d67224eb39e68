/*
 * Parses the cached service-module text into a Dict array of programs, each with its item list.
 * split cuts text at one separator and keeps empty pieces. pairOf reads one key=value piece,
 * isProgramKey tells program keys apart from an item list, and itemsOf turns an item list into
 * item objects. parseServiceConfigText drives these helpers over the nested separators.
 */
#include "ViewController/Service/ServiceConfigText.h"

#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>

namespace briarton {

namespace {

// Always yields at least one piece and keeps the empty ones: "a,,b" gives a, an empty piece and b,
// and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

std::optional<std::pair<std::string, std::string>> pairOf(const std::string& piece) {
    const std::size_t equals = piece.find('=');
    // A piece without "=", or with an empty key, gives no pair.
    if (equals == std::string::npos || equals == 0) {
        return std::nullopt;
    }
    const std::size_t end = piece.find('=', equals + 1);
    // For "k=a=b" the value is "a"; everything after a second "=" is dropped.
    const std::string raw = piece.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1);
    return std::pair(piece.substr(0, equals), QByteArray::fromPercentEncoding(QByteArray::fromStdString(raw)).toStdString());
}

bool isProgramKey(const std::string& piece) {
    const auto pair = pairOf(piece);
    // A piece counts as a program key only if it parses as a pair, so an item list whose first
    // pair uses another key does not count.
    return pair && (pair->first == "programeName" || pair->first == "smallPicUrl");
}

Dict itemsOf(const std::string& list) {
    Dict items = Dict::array();
    for (const std::string& itemText : split(list, '#')) {
        Dict item = Dict::object();
        for (const std::string& piece : split(itemText, '|')) {
            if (auto pair = pairOf(piece)) {
                item[pair->first] = pair->second;
            }
        }
        // Items with no valid pair, such as an empty piece between two "#", are left out.
        if (!item.empty()) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace

Dict parseServiceConfigText(const std::string& text) {
    Dict programs = Dict::array();
    if (text.empty()) {
        return programs;
    }
    for (const std::string& programText : split(text, ',')) {
        // Skips the empty texts left by leading, trailing or doubled commas, so no empty program
        // is added.
        if (programText.empty()) {
            continue;
        }
        const std::vector<std::string> pieces = split(programText, '/');
        Dict program = Dict::object();
        // Set first, so a program with no item list still has an empty objectArray.
        program["objectArray"] = Dict::array();
        // The writer's third piece is the item list; a program written without its picture has the
        // item list where the picture would be.
        std::optional<std::size_t> itemsAt;
        // For "programeName=B/sortId=3|x=1" there are two pieces. The first is a program key and
        // the second is not, so itemsAt becomes 1 and the second piece is read as the items.
        if (pieces.size() > 2) {
            itemsAt = 2;
        } else {
            // With at most two pieces, the first non-empty piece that is not a program key is
            // taken as the item list; if every piece is a program key, there is no item list.
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (!pieces[i].empty() && !isProgramKey(pieces[i])) {
                    itemsAt = i;
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (itemsAt && i == *itemsAt) {
                program["objectArray"] = itemsOf(pieces[i]);
            } else if (auto pair = pairOf(pieces[i])) {
                program[pair->first] = pair->second;
            }
        }
        programs.push_back(std::move(program));
    }
    return programs;
}

}  // namespace briarton
