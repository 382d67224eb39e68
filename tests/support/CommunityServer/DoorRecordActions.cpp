// The door-record upload and the bills of a house.
#include <sstream>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;

// std::getline drops a trailing empty piece, and the check below adds it back. So "a,b," gives
// three pieces and "a||b" keeps its empty middle piece. Empty text gives no pieces at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    if (!text.empty() && text.back() == separator) {
        pieces.emplace_back();
    }
    return pieces;
}

// A bill for any known house and month, unless the seed has one.
Dict billOf(CommunityState& state, const Dict& house, const std::string& month) {
    // A seeded bill with the same propertyId and monthImport wins, and the first such bill is
    // used.
    if (state.data.contains("bills")) {
        for (const Dict& bill : state.data["bills"]) {
            if (bill.value("propertyId", "") == house.value("id", "") && bill.value("monthImport", "") == month) {
                return bill;
            }
        }
    }
    // Otherwise a fixed bill is made for the house, whose total byfyhj equals the sum of its two
    // items: 120.00 + 35.50 = 155.50.
    return {{"isResult", "0"},
            {"propertyName", house.value("propertyName", "")},
            {"wyfy", "0.00"},
            {"byfy", "155.50"},
            {"byfyhj", "155.50"},
            {"matchList", {{{"text", "物业管理费"}, {"value", "120.00"}}, {{"text", "公共水电费"}, {"value", "35.50"}}}}};
}

}  // namespace

void registerDoorRecordActions(CommunityServer& server) {
    // The order of the comma-separated fields in each record. A record must have exactly this many
    // fields, seven.
    static const char* const kFields[] = {"systemAccountID", "userType", "deviceId", "communityID",
                                          "openTime",        "openType", "base64String"};
    server.addAction("accesscontrol/accessRecord", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict records = Dict::array();
        // Records are separated by '|'. All of them are parsed into a local list first, so one
        // malformed record rejects the whole upload with updateResult "1" and nothing is stored.
        for (const std::string& text : split(request.field("accessRecords"), '|')) {
            const std::vector<std::string> fields = split(text, ',');
            if (fields.size() != std::size(kFields)) {
                return Envelope::success({{"updateResult", "1"}, {"updateDescript", "开门记录格式不对"}});
            }
            Dict record = {{"account", *request.account}, {"TimestampUpload", request.field("TimestampUpload")}};
            for (std::size_t i = 0; i < fields.size(); ++i) {
                record[kFields[i]] = fields[i];
            }
            records.push_back(std::move(record));
        }
        // An empty accessRecords field splits into no records and is refused here instead of
        // reporting success.
        if (records.empty()) {
            return Envelope::success({{"updateResult", "1"}, {"updateDescript", "没有开门记录"}});
        }
        for (Dict& record : records) {
            state.data["accessRecords"].push_back(std::move(record));
        }
        return Envelope::success({{"updateResult", "0"}, {"updateDescript", "上传成功"}});
    });

    server.addAction("customerbillimport/findSelfCustomerBillImport", Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         // Only houses in the seeded "houses" list have bills. An unknown
                         // propertyId fails before any bill is built.
                         const Dict* house = state.find("houses", "id", request.field("propertyId"));
                         if (!house) {
                             return Envelope::failure("1", "没有这个房屋");
                         }
                         return Envelope::success(billOf(state, *house, request.field("monthImport")));
                     });
}

}  // namespace briarton::test
