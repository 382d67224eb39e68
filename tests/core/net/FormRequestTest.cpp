/*
 * Checks how FormRequest turns a request dictionary into a form body. Nullopt and an empty object
 * give an empty body, numbers are written as text, and null values are left out while empty text
 * is kept. A nested object's keys are written without the outer key, and list entries get an
 * escaped [index] plus dot prefix. Values are percent-escaped over UTF-8 bytes with uppercase hex,
 * leaving only letters, digits, hyphen, dot and underscore unchanged; tilde is escaped too.
 */
#include <gtest/gtest.h>

#include "Communication/FormRequest.h"

namespace briarton {
namespace {

struct FormCase {
    const char* name;
    std::optional<Dict> dictionary;
    const char* body;
};

class FormEncoding : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormEncoding, WritesTheBodyTheServerExpects) {
    FormRequest form;
    form.addPostValueWithDictionary(GetParam().dictionary);
    EXPECT_EQ(form.body(), GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncoding,
    ::testing::Values(
        FormCase{"nil", std::nullopt, ""},
        FormCase{"empty", Dict::object(), ""},
        FormCase{"number", Dict{{"pageIndex", 5}}, "pageIndex=5"},
        FormCase{"nestedDictionaryIsUnprefixed", Dict{{"outer", {{"a", "1"}, {"b", "2"}}}}, "a=1&b=2"},
        FormCase{"listOfRecords", Dict{{"items", Dict::array({{{"a", 1}}, {{"a", 2}}})}},
                 "items%5B0%5D.a=1&items%5B1%5D.a=2"},
        FormCase{"spaceAmpersandChineseTilde", Dict{{"k", "a b&中~"}}, "k=a%20b%26%E4%B8%AD%7E"},
        FormCase{"unreservedStay", Dict{{"k", "Az09-._"}}, "k=Az09-._"},
        FormCase{"plusAndEqualsAreEscaped", Dict{{"records", "x+y=z/1|2,3"}}, "records=x%2By%3Dz%2F1%7C2%2C3"},
        FormCase{"nullIsLeftOut", Dict{{"a", nullptr}, {"b", "1"}}, "b=1"},
        FormCase{"emptyTextIsSent", Dict{{"a", ""}}, "a="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormEncoding, EscapesEveryReservedCharacterAndNoUnreservedOne) {
    // Every character here, including space, percent and tilde, must come out as %XX. The loop
    // builds the expected text from the same string, so input and expectation cannot drift apart.
    const std::string reserved = ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
    std::string expected;
    for (unsigned char c : reserved) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        expected += escaped;
    }
    EXPECT_EQ(FormRequest::escape(reserved), expected);
}

}  // namespace
}  // namespace briarton
