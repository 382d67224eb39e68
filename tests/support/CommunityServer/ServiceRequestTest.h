#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// One request of the server interface, as a table of cases names it.
using ServiceRequest = std::function<std::optional<Dict>(ServiceInterface&, const RequestDictionary&)>;

// What a request must look like on the wire, written from the server's side of the contract.
struct WireCase {
    const char* name;
    ServiceRequest request;
    RequestDictionary form;
    const char* path;
    std::vector<std::string> fields;  // sorted
};

#define BRIARTON_SERVICE_CALL(method) [](ServiceInterface& s, const RequestDictionary& d) { return s.method(d); }

// The server interface calling the local community server with the token of the demo account
// 13800000001, for tests of what reaches the wire and of how replies become results.
class ServiceRequestTest : public LocalCommunityTest {
protected:
    ServiceRequestTest() { useTokenOf(kDemoOwner); }

    // A reply envelope of the community server.
    static std::string envelope(const Dict& data, const std::string& code = "0", const std::string& message = "") {
        return Dict{{"error", code}, {"errorMessage", message}, {"data", data}}.dump();
    }

    // The result of the request when the server answers the path with that reply.
    std::optional<Dict> answered(const std::string& path, const std::string& reply, const ServiceRequest& request,
                                 const RequestDictionary& form = std::nullopt) {
        server.scriptReply(path, {200, reply});
        return request(service, form);
    }

    // Sends the case's request and checks that exactly it reached the server: its path, the token
    // header and only its fields. Returns the result.
    std::optional<Dict> expectOnTheWire(const WireCase& c) {
        const auto result = c.request(service, c.form);
        const auto received = server.requests();
        EXPECT_EQ(received.size(), 1u) << (result ? result->dump() : "nil");
        if (!received.empty()) {
            EXPECT_EQ(received[0].path, c.path);
            EXPECT_TRUE(received[0].header("token").has_value());
            EXPECT_EQ(sortedFieldNames(received[0]), c.fields);
        }
        return result;
    }

    static std::vector<std::string> sortedFieldNames(const RecordedRequest& request) {
        auto names = request.fieldNames();
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace briarton::test
