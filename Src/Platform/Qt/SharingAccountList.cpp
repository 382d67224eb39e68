/*
 * Keeps account records in an XML property list file. read loads the file through PrivateFiles and
 * turns it into a Dict with the recursive readValue. write turns a Dict back into XML with
 * writeValue and replaces the file whole. update reads, changes one platform's record and writes
 * back. A value the reader cannot map makes the whole list discarded, and read then starts an
 * empty list.
 */
#include "Platform/Qt/SharingAccountList.h"

#include <limits>
#include <optional>
#include <string>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <spdlog/spdlog.h>

#include "Foundation/PrivateFiles.h"

namespace briarton {

namespace {

// Deeper nesting than this is no list of account records.
constexpr int kMaximumDepth = 16;

// Reads the value whose start element the reader stands on, through its end element; discarded on
// anything that is no property list value.
Dict readValue(QXmlStreamReader& xml, int depth) {
    // The root value is depth 0, so nesting beyond 16 levels gives a discarded value. That
    // discarded value then passes up through every enclosing array or dict.
    if (depth > kMaximumDepth) {
        return Dict(Dict::value_t::discarded);
    }
    const auto name = xml.name();
    // date and data are kept as plain strings, and writeValue writes them back as string elements.
    if (name == u"string" || name == u"date" || name == u"data") {
        return xml.readElementText().toStdString();
    }
    if (name == u"integer") {
        bool ok = false;
        // The text is trimmed, so " 42 " reads as 42. Text such as "4.2" fails to convert and
        // discards the value.
        const qlonglong number = xml.readElementText().trimmed().toLongLong(&ok);
        return ok ? Dict(number) : Dict(Dict::value_t::discarded);
    }
    if (name == u"real") {
        bool ok = false;
        const double number = xml.readElementText().trimmed().toDouble(&ok);
        return ok ? Dict(number) : Dict(Dict::value_t::discarded);
    }
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        // This moves past the element's end, so the caller's next readNextStartElement continues
        // after it.
        xml.skipCurrentElement();
        return value;
    }
    if (name == u"array") {
        Dict array = Dict::array();
        // readNextStartElement returns false at the array's own end element, which leaves the
        // reader where readValue promises to leave it.
        while (xml.readNextStartElement()) {
            Dict element = readValue(xml, depth + 1);
            if (element.is_discarded()) {
                // The first bad element discards the whole array.
                return element;
            }
            array.push_back(std::move(element));
        }
        return array;
    }
    if (name == u"dict") {
        Dict object = Dict::object();
        while (xml.readNextStartElement()) {
            // Children must come in key-then-value pairs. A value with no key before it, or a key
            // left at the end with no value, discards the dict.
            if (xml.name() != u"key") {
                return Dict(Dict::value_t::discarded);
            }
            const std::string key = xml.readElementText().toStdString();
            if (!xml.readNextStartElement()) {
                return Dict(Dict::value_t::discarded);
            }
            Dict value = readValue(xml, depth + 1);
            if (value.is_discarded()) {
                return value;
            }
            // If a key appears twice, the later value replaces the earlier one.
            object[key] = std::move(value);
        }
        return object;
    }
    return Dict(Dict::value_t::discarded);
}

void writeValue(QXmlStreamWriter& xml, const Dict& value) {
    if (value.is_object()) {
        xml.writeStartElement(QStringLiteral("dict"));
        for (const auto& [key, element] : value.items()) {
            xml.writeTextElement(QStringLiteral("key"), QString::fromStdString(key));
            writeValue(xml, element);
        }
        xml.writeEndElement();
    } else if (value.is_array()) {
        xml.writeStartElement(QStringLiteral("array"));
        for (const Dict& element : value) {
            writeValue(xml, element);
        }
        xml.writeEndElement();
    } else if (value.is_string()) {
        xml.writeTextElement(QStringLiteral("string"), QString::fromStdString(value.get<std::string>()));
    } else if (value.is_number_integer()) {
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.get<long long>()));
    } else if (value.is_number()) {
        // Seventeen significant digits are enough to read any double back exactly.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.get<double>(), 'g', 17));
    } else if (value.is_boolean()) {
        // Any other kind of value writes no element.
        xml.writeEmptyElement(value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

// The record's platform number; none for a type that is no whole number.
std::optional<long long> platformOf(const Dict& record) {
    // A record that is not an object, or whose type is missing or not a whole number, gives
    // nullopt. nullopt never compares equal to a platform in update.
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto type = record.find("type");
    if (type == record.end() || !type->is_number_integer()) {
        return std::nullopt;
    }
    return type->get<long long>();
}

}  // namespace

Dict SharingAccountList::read() const {
    // Only a regular file is read: a pipe at its name would hold the read for good.
    const std::optional<std::string> text =
        PrivateFiles::readOwnFile(file_, std::numeric_limits<std::size_t>::max(), nullptr);
    // With no file, update starts from an empty list and writes a new one.
    if (!text) {
        return Dict::array();
    }
    QXmlStreamReader xml(QByteArray::fromStdString(*text));
    Dict records(Dict::value_t::discarded);
    // Only the first value inside the plist element is parsed. Anything after it is not read, so
    // hasError covers only what came before.
    if (xml.readNextStartElement() && xml.name() == u"plist" && xml.readNextStartElement()) {
        records = readValue(xml, 0);
    }
    // The top-level value must be an array. A dict there, or a discarded value, gives an empty
    // list.
    if (xml.hasError() || !records.is_array()) {
        spdlog::warn("sharing accounts: the list in {} cannot be read; it starts anew", file_.string());
        return Dict::array();
    }
    return records;
}

bool SharingAccountList::write(const Dict& records) const {
    // The whole document is built in memory first, so the file is replaced only once its full text
    // exists.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(xml, records);
    xml.writeEndElement();
    xml.writeEndDocument();
    std::string why;
    if (xml.hasError() ||
        !PrivateFiles::replaceFile(file_, std::string_view(bytes.constData(), std::size_t(bytes.size())), &why)) {
        spdlog::warn("sharing accounts: {} cannot be written: {}", file_.string(), why);
        return false;
    }
    return true;
}

// For example, with [{type:1, username:"a"}], update(1, "b") sets username to "b", while update(2,
// nullopt) appends {title, type:2} with no username.
void SharingAccountList::update(int platform, const std::optional<std::string>& nickname) const {
    Dict records = read();
    bool found = false;
    for (Dict& record : records) {
        if (platformOf(record) == platform) {
            if (nickname) {
                record["username"] = *nickname;
            }
            found = true;
            // Only the first matching record changes; any later record of the same platform is
            // left as it is.
            break;
        }
    }
    if (!found) {
        // The title is set only when the record is created; existing records keep theirs.
        Dict record = {{"title", titleForPlatform(platform).toStdString()}, {"type", platform}};
        if (nickname) {
            record["username"] = *nickname;
        }
        records.push_back(std::move(record));
    }
    // A list that cannot be written stays as it was; the next update tries again.
    (void)write(records);
}

QString SharingAccountList::titleForPlatform(int platform) {
    switch (platform) {
    case 1: return QStringLiteral("新浪微博");
    case 2: return QStringLiteral("腾讯微博");
    case 5: return QStringLiteral("豆瓣");
    case 6: return QStringLiteral("QQ空间");
    case 7: return QStringLiteral("人人网");
    case 8: return QStringLiteral("开心网");
    case 10: return QStringLiteral("Facebook");
    case 11: return QStringLiteral("Twitter");
    case 14: return QStringLiteral("Google+");
    case 16: return QStringLiteral("LinkedIn");
    case 25: return QStringLiteral("Instapaper");
    case 27: return QStringLiteral("有道云笔记");
    // Every number not listed above gets this same fallback title.
    default: return QStringLiteral("未知");
    }
}

}  // namespace briarton
