// The upload family: one image per request, as a multipart form with the field fileType and the
// file part "file".
#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

void registerUploadActions(CommunityServer& server) {
    server.addAction("appUpload/appUploadFile", CommunityServer::Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         const MultipartPart* file = nullptr;
                         std::string fileType;
                         for (const MultipartPart& part : request.received.parts) {
                             if (part.name == "file" && part.fileName) {
                                 file = &part;
                             } else if (part.name == "fileType") {
                                 fileType = part.data;
                             }
                         }
                         if (!file || file->data.empty() || fileType.empty()) {
                             return Envelope::success({{"uploadResult", "1"}, {"uploadDescript", "没有收到文件"}});
                         }
                         const std::string fileId = state.nextId("F");
                         state.data["uploads"].push_back({{"fileId", fileId},
                                                          {"fileType", fileType},
                                                          {"fileName", *file->fileName},
                                                          {"size", file->data.size()},
                                                          {"account", *request.account}});
                         return Envelope::success({{"uploadResult", "0"}, {"fileId", fileId}});
                     });
}

}  // namespace briarton::test
