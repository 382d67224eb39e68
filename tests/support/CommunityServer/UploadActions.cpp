// The upload family: one image per request, as a multipart form with the field fileType and the
// file part "file". A portrait (file type "1004") becomes the account's picture, served by the
// server itself.
#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

// Registers the one upload action, which needs a token; both the stored upload and the portrait's
// owner are keyed by the requesting account's text.
void registerUploadActions(CommunityServer& server) {
    server.addAction("appUpload/appUploadFile", CommunityServer::Token::Required,
                     [](ActionRequest& request, CommunityState& state) {
                         // Scans every part: the last "file" part that carries a file name wins, a
                         // "file" part without one is ignored, and the last fileType part gives
                         // the type.
                         const MultipartPart* file = nullptr;
                         std::string fileType;
                         for (const MultipartPart& part : request.received.parts) {
                             if (part.name == "file" && part.fileName) {
                                 file = &part;
                             } else if (part.name == "fileType") {
                                 fileType = part.data;
                             }
                         }
                         // A refusal still comes in the success envelope, with uploadResult "1"
                         // inside the data; this covers no file, an empty file and a missing type
                         // alike.
                         if (!file || file->data.empty() || fileType.empty()) {
                             return Envelope::success({{"uploadResult", "1"}, {"uploadDescript", "没有收到文件"}});
                         }
                         const std::string fileId = state.nextId("F");
                         // Every upload, whatever its type, keeps a binary copy of its bytes plus
                         // its metadata under uploads.
                         state.data["uploads"].push_back({{"fileId", fileId},
                                                          {"fileType", fileType},
                                                          {"fileName", *file->fileName},
                                                          {"size", file->data.size()},
                                                          {"contentType", file->contentType.value_or("")},
                                                          {"bytes", Dict::binary(std::vector<std::uint8_t>(
                                                                        file->data.begin(), file->data.end()))},
                                                          {"account", *request.account}});
                         if (fileType == "1004") {
                             // The name ends in .jpg whatever the content type; the bytes are
                             // stored in uploadedPictures under the same name the picture address
                             // ends with.
                             const std::string name = "portrait-" + fileId + ".jpg";
                             state.data["uploadedPictures"][name] =
                                 Dict::binary(std::vector<std::uint8_t>(file->data.begin(), file->data.end()));
                             // The address is written with the {origin} placeholder and then
                             // filled in from the state's origin text.
                             Dict address = {{"emSmallPicUrl", "{origin}/backend/pictures/" + name}};
                             ActionSupport::fillOrigin(address, ActionSupport::textOf(state.data, "origin"));
                             // When no account has the requester as its mobileNo, the picture is
                             // still stored but no account points at it.
                             if (Dict* account = state.find("accounts", "mobileNo", *request.account)) {
                                 (*account)["emSmallPicUrl"] = address["emSmallPicUrl"];
                             }
                         }
                         return Envelope::success({{"uploadResult", "0"}, {"fileId", fileId}});
                     });
}

}  // namespace briarton::test
