/*
 * Checks the cached list of sharing accounts kept in a property-list file. update(type, nickname)
 * keeps one record per platform type, read() returns the file's array, and write() reports whether
 * the file could be written. Each test gets a fresh temporary directory, and writeRaw puts raw
 * text in the file to see how read and update cope with it.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Qt/SharingAccountList.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

class SharingAccounts : public ::testing::Test {
protected:
    void writeRaw(const std::string& text) const { std::ofstream(file) << text; }

    test::TemporaryDirectory directory;
    // Members are initialised in declaration order, so the directory exists and the path is set
    // before the list is built on it.
    std::filesystem::path file = directory / "authListCache.plist";
    SharingAccountList list{file};
};

TEST_F(SharingAccounts, KeepsOneRecordPerPlatformWithItsLatestNickname) {
    list.update(6, "qq-nick");
    list.update(1, "weibo-nick");
    list.update(6, "qq-renamed");
    // A missing nickname keeps the earlier one: type 1 stays "weibo-nick". Type 99 still gets a
    // record, with a title but no username key.
    list.update(1, std::nullopt);
    list.update(99, std::nullopt);
    const Dict expected = Dict::parse(R"([
        {"title": "QQ空间", "type": 6, "username": "qq-renamed"},
        {"title": "新浪微博", "type": 1, "username": "weibo-nick"},
        {"title": "未知", "type": 99}
    ])");
    EXPECT_EQ(list.read(), expected);
}

TEST_F(SharingAccounts, AFileThatHoldsNoListStartsAnew) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no plist", "not a property list"},
        {"a dictionary", R"(<plist version="1.0"><dict><key>type</key><integer>6</integer></dict></plist>)"},
        {"cut off", R"(<plist version="1.0"><array><dict><key>type</key><integer>6</integer>)"},
        {"a key without value", R"(<plist version="1.0"><array><dict><key>type</key></dict></array></plist>)"},
    };
    for (const auto& c : cases) {
        writeRaw(c.text);
        // Each broken or wrong-shaped file reads as an empty array, and the next update replaces
        // it with a single record instead of failing on the old text.
        EXPECT_EQ(list.read(), Dict::array()) << c.name;
        list.update(6, "nick");
        EXPECT_EQ(list.read(), Dict::parse(R"([{"title": "QQ空间", "type": 6, "username": "nick"}])")) << c.name;
    }
}

TEST_F(SharingAccounts, ARecordWhoseTypeIsNoNumberBelongsToNoPlatformAndStays) {
    writeRaw(R"(<plist version="1.0"><array>
        <dict><key>title</key><string>old</string><key>type</key><string>6</string>
              <key>since</key><real>1.5</real><key>kept</key><true/></dict>
        </array></plist>)");
    // The old record's type is the string "6", not the number 6, so this update does not match it.
    // That record stays with all its fields, and the new record comes after it.
    list.update(6, "nick");
    const Dict expected = Dict::parse(R"([
        {"title": "old", "type": "6", "since": 1.5, "kept": true},
        {"title": "QQ空间", "type": 6, "username": "nick"}
    ])");
    EXPECT_EQ(list.read(), expected);
}

TEST_F(SharingAccounts, AListThatCannotBeWrittenLeavesNothingHalfWritten) {
    // The folder does not exist, so write returns false, and the update made through the same path
    // leaves nothing that read can see.
    const SharingAccountList nowhere(directory / "missing-folder" / "authListCache.plist");
    EXPECT_FALSE(nowhere.write(Dict::array()));
    nowhere.update(6, "nick");
    EXPECT_EQ(nowhere.read(), Dict::array());
}

}  // namespace
}  // namespace briarton
