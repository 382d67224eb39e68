#pragma once

#include "Communication/Families/AccountRequests.h"
#include "Communication/Families/ConfigRequests.h"
#include "Communication/Families/DoorRecordRequests.h"
#include "Communication/Families/GenericRequests.h"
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
                               public RentalRequests,
                               public GenericRequests {
public:
    // The families get the transport as the first base, already built when they are: a cast, not a
    // member function call (calling one before every base is built is undefined behaviour), and
    // not a plain *this (which would pick their copy constructors).
    ServiceInterface(HttpTransport& transport, ServiceSettings settings, Session& session, ReloginGate& relogin)
        : ServiceClient(transport, std::move(settings), session, relogin),
          AccountRequests(static_cast<ServiceClient&>(*this)),
          HouseRequests(static_cast<ServiceClient&>(*this)),
          ImageUploadRequests(static_cast<ServiceClient&>(*this)),
          ConfigRequests(static_cast<ServiceClient&>(*this)),
          NewsRequests(static_cast<ServiceClient&>(*this)),
          ReportRequests(static_cast<ServiceClient&>(*this)),
          VisitorRequests(static_cast<ServiceClient&>(*this)),
          DoorRecordRequests(static_cast<ServiceClient&>(*this)),
          RentalRequests(static_cast<ServiceClient&>(*this)),
          GenericRequests(static_cast<ServiceClient&>(*this)) {}
};

}  // namespace briarton
