#pragma once

#include "Communication/Families/AccountRequests.h"
#include "Communication/Families/ConfigRequests.h"
#include "Communication/Families/DoorRecordRequests.h"
#include "Communication/Families/HouseRequests.h"
#include "Communication/Families/ImageUploadRequests.h"
#include "Communication/Families/NewsRequests.h"
#include "Communication/Families/RentalRequests.h"
#include "Communication/Families/ReportRequests.h"
#include "Communication/Families/VisitorRequests.h"
#include "Communication/ServiceClient.h"

namespace briarton {

// The system's only client of the community server: one synchronous method per server action,
// each taking a request dictionary and returning a result dictionary (or nothing for an empty
// status-200 reply). Each family of actions lives in its own class and files under Families/; this
// class only puts them together over the shared transport. Called on the operation queue's threads.
class ServiceInterface final : public ServiceClient,
                               public AccountRequests,
                               public HouseRequests,
                               public ImageUploadRequests,
                               public ConfigRequests,
                               public NewsRequests,
                               public ReportRequests,
                               public VisitorRequests,
                               public DoorRecordRequests,
                               public RentalRequests {
public:
    ServiceInterface(HttpTransport& transport, ServiceSettings settings, Session& session, ReloginGate& relogin)
        : ServiceClient(transport, std::move(settings), session, relogin),
          AccountRequests(asClient()),
          HouseRequests(asClient()),
          ImageUploadRequests(asClient()),
          ConfigRequests(asClient()),
          NewsRequests(asClient()),
          ReportRequests(asClient()),
          VisitorRequests(asClient()),
          DoorRecordRequests(asClient()),
          RentalRequests(asClient()) {}

private:
    // The families get the transport as a ServiceClient (a plain *this would pick their copy constructors).
    ServiceClient& asClient() { return *this; }
};

}  // namespace briarton
