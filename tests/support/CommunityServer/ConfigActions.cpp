// The configuration family: module pages and rows of the two tabs, further modules, advertisements
// and start page, each with a version; the data dictionaries; the yellow pages with their dial-out
// count; the complaint staff; and the usage counts.
#include <algorithm>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

namespace {

using Token = CommunityServer::Token;

// Page size of the yellow-pages listing. findSelfYelloPageList cuts the matches of one sortId into
// pages of this many, so the twelve "S01" businesses of the default come out as a page of 10 and a
// page of 2.
constexpr std::size_t kYellowPageSize = 10;

// A module of the demo: its icon is one of the server's pictures.
Dict module(const char* title, const char* linkType, const char* link, const char* moduleId,
            const char* picture = "gate.png") {
    // The picture URL keeps the "{origin}" placeholder. configuration() hands the whole default,
    // placeholders included, to ActionSupport::fillOrigin together with the state's origin.
    // linkWithToken starts at "N" and only withToken raises it.
    return {{"moduleTitle", title}, {"smallPicUrl", std::string("{origin}/backend/pictures/") + picture},
            {"linkType", linkType}, {"link", link}, {"linkWithToken", "N"}, {"moduleId", moduleId}};
}

// Takes the item by value and returns the changed copy, so it can wrap module(...) or ad(...)
// inline inside an initializer list.
Dict withToken(Dict item) {
    item["linkWithToken"] = "Y";
    return item;
}

// Adds the published time and content text that a lower-tab row carries on top of a module's
// fields. Like withToken, it works on a copy and returns it.
Dict row(Dict item, const char* published, const char* content) {
    item["publishedTimes"] = published;
    item["content"] = content;
    return item;
}

// What a community server holds unless the seed brings its own "configuration": modules of every
// link kind, pages on the server's own origin (which may receive the login token) and elsewhere
// (which may not), and pictures the server serves.
Dict defaultConfiguration() {
    // The first tab's modules, in the order the reply lists them. Only the two with linkType "02"
    // carry URLs instead of numeric links and have the token flag set. One URL is on "{origin}"
    // and the other is on "{otherOrigin}".
    Dict launcher = Dict::array(
        {module("开门", "01", "10019", "M01", "gate.png"), module("访客通行", "01", "10011", "M02", "lobby.png"),
         module("报修", "01", "10002", "M03", "library.png"), module("投诉", "01", "10001", "M04", "garden.png"),
         module("通知公告", "01", "10007", "M05", "pool.png"), module("社区活动", "01", "10008", "M06", "playground.png"),
         module("物业账单", "01", "10003", "M07", "lobby.png"), module("房屋租赁", "01", "10004", "M08", "garden.png"),
         module("社区新闻", "01", "10018", "M10", "library.png"), module("黄页", "01", "20001", "M09", "pool.png"),
         withToken(module("邻里商城", "02", "{origin}/backend/pages/mall?from=app", "M11", "playground.png")),
         withToken(module("周边优惠", "02", "{otherOrigin}/backend/pages/offers", "M12", "garden.png")),
         module("家政预约", "01", "10005", "M13", "gate.png")});
    // The second tab reuses five of the launcher's modules with the same titles, links and
    // moduleIds, in a different order.
    Dict property = Dict::array({module("报修", "01", "10002", "M03", "library.png"),
                                 module("投诉", "01", "10001", "M04", "garden.png"),
                                 module("物业账单", "01", "10003", "M07", "lobby.png"),
                                 module("黄页", "01", "20001", "M09", "pool.png"),
                                 module("开门", "01", "10019", "M01", "gate.png")});
    // One row list serves as both "expands" entries, so settingType "01" and "02" answer the same
    // rows.
    Dict rows = Dict::array(
        {row(module("社区新闻", "01", "10018", "M10", "library.png"), "2026-12-01 09:00:00", "图书角周末全天开放"),
         row(module("社区活动", "01", "10008", "M06", "playground.png"), "2026-11-28 15:30:00", "亲子运动会报名中"),
         row(module("物业报修", "01", "10002", "M03", "lobby.png"), "2026-11-20 08:00:00", "水电维修，业主专享"),
         row(module("访客通行", "01", "10011", "M02", "gate.png"), "2026-11-18 10:00:00", "为来访亲友开通行证"),
         row(module("社区介绍", "02", "{origin}/backend/pages/about", "M14", "garden.png"), "2026-11-01 12:00:00",
             "翠湖花园的故事")});
    // Wraps a list in the versioned envelope. The versionNo "1" is what versioned() compares with
    // the app's versionNo to set isNew.
    const auto versioned = [](Dict items) {
        return Dict{{"versionNo", "1"}, {"settingLevel", "03"}, {"matchList", std::move(items)}};
    };
    // An advertisement item. It has the same picture-URL placeholder and token flag as a module,
    // keyed by programeId instead of moduleId.
    const auto ad = [](const char* programeId, const char* picture, const char* linkType, const char* link) {
        return Dict{{"smallPicUrl", std::string("{origin}/backend/pictures/") + picture},
                    {"programeId", programeId},
                    {"linkType", linkType},
                    {"link", link},
                    {"linkWithToken", "N"}};
    };
    // A staff member of the complaint picker, with a picture the server serves.
    const auto staff = [](const char* id, const char* serialNo, const char* name, const char* picture) {
        // The same URL serves as both the small and the big picture of the staff member.
        const std::string url = std::string("{origin}/backend/pictures/") + picture;
        return Dict{{"employeeId", id}, {"serialNo", serialNo}, {"name", name}, {"emSmallPicUrl", url}, {"emBigPicUrl", url}};
    };
    // The "services" programs, each with its own matchList of sorts. Their smallPicUrl strings
    // have the slashes percent-encoded, unlike every other picture URL here. Each sortId matches
    // the sortId of the yellow-page businesses.
    Dict programs = Dict::array(
        {{{"programeName", "生活服务"},
          {"smallPicUrl", "{origin}%2Fbackend%2Fpictures%2Fgarden.png"},
          {"matchList",
           {{{"sortId", "S01"}, {"moduleTitle", "家政"}, {"yellowSmallPicUrl", ""}, {"linkType", "01"}, {"link", "20001"}, {"seqNo", 1}},
            {{"sortId", "S02"}, {"moduleTitle", "开锁"}, {"yellowSmallPicUrl", ""}, {"linkType", "01"}, {"link", "20001"}, {"seqNo", 2}}}}},
         {{"programeName", "便民电话"},
          {"smallPicUrl", "{origin}%2Fbackend%2Fpictures%2Fgate.png"},
          {"matchList",
           {{{"sortId", "S03"}, {"moduleTitle", "快递"}, {"yellowSmallPicUrl", ""}, {"linkType", "01"}, {"link", "20001"}, {"seqNo", 1}}}}}});
    // Builds a flat code/value list in the order given. The nested dictionaries below add a
    // childList by hand.
    const auto entries = [](std::initializer_list<std::pair<const char*, const char*>> codes) {
        Dict list = Dict::array();
        for (const auto& [code, value] : codes) {
            list.push_back({{"code", code}, {"value", value}});
        }
        return list;
    };
    // Handlers look up "pages" and "expands" by settingType, "ads" by advertRegion and
    // "dictionaries" by dataType. "services" and "startPage" are returned whole. A key with no
    // entry, such as advertRegion "02", gets the failure reply of versioned().
    return {
        {"pages", {{"01", versioned(launcher)}, {"02", versioned(property)}}},
        {"expands", {{"01", versioned(rows)}, {"02", versioned(rows)}}},
        {"services", {{"versionNo", "1"}, {"settingLevel", "03"}, {"dataList", programs}}},
        {"ads",
         {{"01", versioned({ad("A01", "garden.png", "01", "10007"), ad("A02", "pool.png", "01", "10011"),
                            withToken(ad("A06", "playground.png", "02", "{origin}/backend/pages/summer"))})},
          {"03", versioned({ad("A03", "lobby.png", "01", "10007")})},
          {"04", versioned({ad("A04", "library.png", "01", "10007")})},
          {"05", versioned({ad("A05", "garden.png", "01", "10007")})}}},
        {"startPage", versioned({{{"smallPicUrl", "{origin}/backend/pictures/pool.png"}}})},
        {"dictionaries",
         {{"10001", {{"versionNo", "1"}, {"newDataList", entries({{"01", "环境卫生"}, {"02", "服务态度"}, {"03", "其他"}, {"100000", "员工投诉"}})}}},
          {"10003", {{"versionNo", "1"}, {"newDataList", entries({{"01", "满意"}, {"02", "一般"}, {"03", "不满意"}})}}},
          {"10017", {{"versionNo", "1"}, {"newDataList", entries({{"01", "社区动态"}, {"02", "便民信息"}})}}},
          // The rental form's dictionaries: deposit ways, orientations, house types, decoration, facilities.
          {"10005", {{"versionNo", "1"}, {"newDataList", entries({{"01", "押一付一"}, {"02", "押一付三"}, {"03", "押二付一"}, {"04", "面议"}})}}},
          {"10006", {{"versionNo", "1"}, {"newDataList", entries({{"01", "朝南"}, {"02", "朝北"}, {"03", "朝东"}, {"04", "朝西"}, {"05", "南北通透"}})}}},
          {"10008", {{"versionNo", "1"}, {"newDataList", entries({{"01", "普通住宅"}, {"02", "公寓"}, {"03", "别墅"}})}}},
          {"10009", {{"versionNo", "1"}, {"newDataList", entries({{"01", "毛坯"}, {"02", "简单装修"}, {"03", "中等装修"}, {"04", "精装修"}})}}},
          {"10010",
           {{"versionNo", "1"},
            {"newDataList", entries({{"01", "宽带"}, {"02", "空调"}, {"03", "热水器"}, {"04", "洗衣机"}, {"05", "冰箱"}, {"06", "电视"}, {"07", "床"}, {"08", "衣柜"}})}}},
          // Nested dictionaries: the repair types in two levels, the rental areas in three.
          {"10012",
           {{"versionNo", "1"},
            {"newDataList",
             Dict::array({{{"code", "01"}, {"value", "公共区域"}, {"childList", entries({{"0101", "电梯"}, {"0102", "照明"}})}},
              {{"code", "02"}, {"value", "室内"}, {"childList", entries({{"0201", "水电"}, {"0202", "门窗"}})}}})}}},
          {"10011",
           {{"versionNo", "1"},
            {"newDataList",
             Dict::array({{{"code", "440106"},
               {"value", "天河区"},
               {"childList",
                Dict::array({{{"code", "44010601"}, {"value", "石牌街道"}, {"childList", entries({{"4401060101", "岗顶"}, {"4401060102", "龙口西"}})}},
                 {{"code", "44010602"}, {"value", "五山街道"}, {"childList", entries({{"4401060201", "华农"}})}}})}},
              {{"code", "440104"},
               {"value", "越秀区"},
               {"childList", Dict::array({{{"code", "44010401"}, {"value", "北京街道"}, {"childList", entries({{"4401040101", "北京路"}})}}})}},
              {{"code", "00"}, {"value", "不限"}}})}}}}},
        {"yellowPages",
         {{{"yellowPageId", "Y01"}, {"sortId", "S01"}, {"dialCount", 3}, {"commerceName", "好帮手家政"},
           {"addr", "翠湖路12号"}, {"contactPhone", "02088880001"}, {"distance", "300"}, {"descript", "保洁、保姆"}},
          {{"yellowPageId", "Y02"}, {"sortId", "S02"}, {"dialCount", 0}, {"commerceName", "安心开锁"},
           {"addr", "榕树街5号"}, {"contactPhone", "02088880002"}, {"distance", "800"}, {"descript", "24小时"}},
          {{"yellowPageId", "Y03"}, {"sortId", "S01"}, {"dialCount", 0}, {"commerceName", "阿姨到家"},
           {"addr", "天河北路88号华庭大厦3楼302室"}, {"contactPhone", "020-38881234"}, {"distance", "200"}, {"descript", "钟点工、月嫂、育儿嫂"}},
          {{"yellowPageId", "Y04"}, {"sortId", "S01"}, {"dialCount", 7}, {"commerceName", "洁净家居清洗"},
           {"addr", "翠湖路20号"}, {"contactPhone", "020-38882345"}, {"distance", "300"}, {"descript", "油烟机、空调、地毯清洗"}},
          {{"yellowPageId", "Y05"}, {"sortId", "S01"}, {"dialCount", 14}, {"commerceName", "邻里搬家"},
           {"addr", "天河东路6号"}, {"contactPhone", "138-0013-8000"}, {"distance", "400"}, {"descript", "小区内搬家，包装拆装"}},
          {{"yellowPageId", "Y06"}, {"sortId", "S01"}, {"dialCount", 21}, {"commerceName", "快修管道疏通"},
           {"addr", "榕树街18号"}, {"contactPhone", "020-38883456"}, {"distance", "500"}, {"descript", "下水道、马桶疏通，30分钟上门"}},
          {{"yellowPageId", "Y07"}, {"sortId", "S01"}, {"dialCount", 5}, {"commerceName", "阳光洗衣"},
           {"addr", "翠湖花园南门商铺3号"}, {"contactPhone", "020-38884567"}, {"distance", "600"}, {"descript", "干洗、水洗、皮具护理"}},
          {{"yellowPageId", "Y08"}, {"sortId", "S01"}, {"dialCount", 12}, {"commerceName", "妙手家电维修"},
           {"addr", "体育西路101号"}, {"contactPhone", "020-38885678"}, {"distance", "700"}, {"descript", "冰箱、洗衣机、热水器维修"}},
          {{"yellowPageId", "Y09"}, {"sortId", "S01"}, {"dialCount", 19}, {"commerceName", "小马宠物照看"},
           {"addr", "翠湖路6号"}, {"contactPhone", "020-38886789"}, {"distance", "800"}, {"descript", "上门喂养、遛狗"}},
          {{"yellowPageId", "Y10"}, {"sortId", "S01"}, {"dialCount", 3}, {"commerceName", "绿意园艺"},
           {"addr", "天河公园东门旁"}, {"contactPhone", "020-38887890"}, {"distance", "900"}, {"descript", "阳台绿化、花草养护"}},
          {{"yellowPageId", "Y11"}, {"sortId", "S01"}, {"dialCount", 10}, {"commerceName", "老街坊缝补"},
           {"addr", "翠湖花园北门商铺1号"}, {"contactPhone", "020-38888901"}, {"distance", "1000"}, {"descript", "改衣、缝补、换拉链"}},
          {{"yellowPageId", "Y12"}, {"sortId", "S01"}, {"dialCount", 17}, {"commerceName", "安居防水补漏"},
           {"addr", "中山大道西2号"}, {"contactPhone", "020-38889012"}, {"distance", "1100"}, {"descript", "卫生间、屋顶防水"}},
          {{"yellowPageId", "Y13"}, {"sortId", "S01"}, {"dialCount", 1}, {"commerceName", "好邻居家教"},
           {"addr", "翠湖路30号2楼"}, {"contactPhone", "020-38880123"}, {"distance", "1200"}, {"descript", "小学、初中课业辅导"}},
          {{"yellowPageId", "Y14"}, {"sortId", "S03"}, {"dialCount", 8}, {"commerceName", "顺达快递驿站"},
           {"addr", "翠湖花园东门"}, {"contactPhone", "020-38881122"}, {"distance", "1300"}, {"descript", "代收代寄，8:00-21:00"}}}},
        {"departments",
         {{{"departId", "D01"}, {"departName", "客服部"},
           {"employeeList",
            {{{"employeeId", "E01"}, {"serialNo", "001"}, {"name", "王芳"}, {"emSmallPicUrl", ""}, {"emBigPicUrl", ""}},
             staff("E02", "002", "刘洋", "garden.png"), staff("E03", "003", "陈静", "pool.png"),
             staff("E04", "004", "赵磊", "lobby.png"), staff("E05", "005", "孙丽", "library.png")}}},
          {{"departId", "D02"}, {"departName", "工程部"},
           {"employeeList", {staff("E11", "101", "周强", "gate.png"), staff("E12", "102", "吴斌", "playground.png")}}},
          {{"departId", "D03"}, {"departName", "保安部"}}}},
    };
}

}  // namespace

// Gives the default as built, with the "{origin}" and "{otherOrigin}" placeholders still in place,
// because fillOrigin is applied only inside configuration().
Dict defaultConfigurationOfServers() { return defaultConfiguration(); }

namespace {

// Builds the configuration lazily inside the state and returns a reference to it, so changes such
// as dial counts persist across requests. A seeded object is used as it is, without fillOrigin.
// Anything else under "configuration" is replaced by the default, which is filled with the origin
// only when the state holds "origin" as a string.
Dict& configuration(CommunityState& state) {
    Dict& configuration = state.data["configuration"];
    if (!configuration.is_object()) {
        configuration = defaultConfiguration();
        const auto origin = state.data.find("origin");
        if (origin != state.data.end() && origin->is_string()) {
            ActionSupport::fillOrigin(configuration, origin->get<std::string>());
        }
    }
    return configuration;
}

// The entry with its isNew: "1" unless the app sent the entry's own version.
ActionReply versioned(const ActionRequest& request, const Dict* entry) {
    // A missing key (null from member) and an entry that isn't an object both give failure code
    // "1".
    if (!entry || !entry->is_object()) {
        return Envelope::failure("1", "没有这项配置");
    }
    // Works on a copy so that the isNew flag never gets written into the stored configuration.
    Dict data = *entry;
    // The app's versionNo is compared as a Dict value with the entry's. For example, the default
    // entries hold "1", so a request carrying versionNo "1" gets isNew "0", and one with "0" or no
    // versionNo gets "1".
    const bool current = request.has("versionNo") && Dict(request.field("versionNo")) == entry->value("versionNo", Dict());
    data["isNew"] = current ? "0" : "1";
    return Envelope::success(std::move(data));
}

// Returns a pointer into the object, or nullptr when the key is absent. The pointer lives only as
// long as the object is left unchanged.
const Dict* member(const Dict& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Registers a token-required action that answers one configuration entry. With a selector, the
// request field of that name picks the key inside the section; with nullptr, the whole section is
// the entry.
void registerVersioned(CommunityServer& server, const char* action, const char* section, const char* selector) {
    server.addAction(action, Token::Required, [section, selector](ActionRequest& request, CommunityState& state) {
        const Dict& entries = configuration(state)[section];
        return versioned(request, selector ? member(entries, request.field(selector)) : &entries);
    });
}

}  // namespace

// Lets the other action families reach the same lazily built configuration instead of building a
// second one.
Dict& ActionSupport::communityConfiguration(CommunityState& state) { return configuration(state); }

void registerConfigActions(CommunityServer& server) {
    // The selector names are the request fields the app sends. For example, settingType "02" picks
    // the second tab's pages.
    registerVersioned(server, "appconfig/findFirstPageModuleList", "pages", "settingType");
    registerVersioned(server, "appconfig/belowPositionModuleList", "expands", "settingType");
    registerVersioned(server, "appconfig/findMoreModuleList", "services", nullptr);
    registerVersioned(server, "appconfig/findAdvertList", "ads", "advertRegion");

    // The start page is returned whole, without the versioned() check, so its reply carries no
    // isNew.
    server.addAction("appconfig/findStartPageModuleList", Token::Required, [](ActionRequest&, CommunityState& state) {
        return Envelope::success(configuration(state)["startPage"]);
    });

    // A dataType with no dictionary fails here with its own message, before versioned() could give
    // its generic one.
    server.addAction("dictionary/refresh", Token::Required, [](ActionRequest& request, CommunityState& state) {
        const Dict& dictionaries = configuration(state)["dictionaries"];
        const Dict* entry = member(dictionaries, request.field("dataType"));
        if (!entry) {
            return Envelope::failure("1", "没有这种字典");
        }
        return versioned(request, entry);
    });

    // Keeps only the businesses whose sortId equals the request's, in the stored order. The paging
    // below works on this filtered list.
    server.addAction("appconfig/findSelfYelloPageList", Token::Required, [](ActionRequest& request, CommunityState& state) {
        Dict matching = Dict::array();
        for (const Dict& business : configuration(state)["yellowPages"]) {
            if (business.value("sortId", "") == request.field("sortId")) {
                matching.push_back(business);
            }
        }
        const std::size_t total = matching.size();
        // Ceiling division with a floor of one page: 0 matches give 1 page, 12 give 2, and 20 give
        // 2.
        const std::size_t pages = std::max<std::size_t>(1, (total + kYellowPageSize - 1) / kYellowPageSize);
        std::size_t index = 1;
        // A missing or non-numeric pageIndex makes stol throw, which leaves the index at 1. Values
        // below 1, such as "0" or "-3", are raised to 1.
        try {
            index = std::max<long>(1, std::stol(request.field("pageIndex")));
        } catch (const std::exception&) {
        }
        Dict page = Dict::array();
        // The slice covers [(index-1)*10, index*10) clipped to total. For pageIndex 2 with 12
        // matches, that is items 10 and 11. An index past the last page gives an empty list, while
        // the reply still echoes that index.
        for (std::size_t i = (index - 1) * kYellowPageSize; i < total && i < index * kYellowPageSize; ++i) {
            page.push_back(matching[i]);
        }
        return Envelope::success({{"pageIndex", std::to_string(index)},
                                  {"totalPage", std::to_string(pages)},
                                  {"matchTotal", std::to_string(total)},
                                  {"matchList", std::move(page)}});
    });

    // Only the first business with the given yellowPageId is counted. The change goes into the
    // stored configuration, so later listings show the raised dialCount.
    server.addAction("appconfig/phoneDialOut", Token::Required, [](ActionRequest& request, CommunityState& state) {
        for (Dict& business : configuration(state)["yellowPages"]) {
            if (business.value("yellowPageId", "") == request.field("yellowPageId")) {
                // A business without a dialCount starts counting from 0.
                business["dialCount"] = business.value("dialCount", 0) + 1;
                return Envelope::success();
            }
        }
        return Envelope::failure("1", "没有这个号码");
    });

    // Every call appends one hit, with no merging of repeats. moduleType is required, and moduleId
    // is copied only when sent.
    server.addAction("appconfig/appModuleHitNums", Token::Required, [](ActionRequest& request, CommunityState& state) {
        if (!request.has("moduleType")) {
            return Envelope::failure("1", "缺少模块类型");
        }
        Dict hit = {{"account", *request.account}, {"moduleType", request.field("moduleType")}};
        if (request.has("moduleId")) {
            hit["moduleId"] = request.field("moduleId");
        }
        // The "moduleHits" list lives in the state beside the configuration, not inside it.
        state.data["moduleHits"].push_back(std::move(hit));
        return Envelope::success();
    });

    // Departments go out as stored. A department without an employeeList, like D03 in the default,
    // is sent without one.
    server.addAction("complain/findEmployyerList", Token::Required, [](ActionRequest&, CommunityState& state) {
        return Envelope::success({{"dataList", configuration(state)["departments"]}});
    });
}

}  // namespace briarton::test
