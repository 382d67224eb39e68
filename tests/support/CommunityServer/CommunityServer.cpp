/*
 * Runs a local HTTP server in which cpp-httplib routes POST requests under "/backend" to the
 * registered actions, and GET requests under "/backend" to pictures and pages; "/oauth/token" has
 * its own route. The POST and GET routes copy each request into a RecordedRequest and pass it to
 * dispatch. Dispatch records it under the one mutex, then applies refusal, scripted replies and
 * holds before serving. Every arrival, release, refusal and the destructor's stop notify the
 * condition variable, so waiters recheck. The constructor binds first and only then fills
 * "{origin}" into the seed, since the port is known only after binding.
 */
#include "support/CommunityServer/CommunityServer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <random>
#include <stdexcept>

#include <httplib.h>

#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/ShopTokenServer.h"

namespace briarton::test {

namespace {

constexpr const char* kBase = "/backend";
// A hold only ends by itself when a test forgot to let it go; a slow machine never reaches it.
constexpr auto kLongestHold = std::chrono::seconds(60);
constexpr const char* kPictures = "/pictures/";
constexpr const char* kPages = "/pages/";
// The rental form's notice page, at the address the app asks for it.
constexpr const char* kRentTips = "/ws/rent/goViewRentHouseTips";

// Each character is cast to unsigned char because std::tolower of a negative char is undefined;
// the arriving header names are stored in this form, so header() lookups ignore case.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The extension is compared in lower case, so "A.JPG" gives image/jpeg; any other extension, or
// none, gives image/png.
std::string pictureType(const std::string& name) {
    const std::string extension = lower(std::filesystem::path(name).extension().string());
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".gif") return "image/gif";
    return "image/png";
}

// Returns -1 for a character that is not a hex digit, which decode takes as "leave this '%' as
// text".
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict form decoding: only "%XX" escapes are decoded, so a client that sends "+" for a space is
// seen doing so.
std::string decode(const std::string& text) {
    // For example "a%2Fb" becomes "a/b", while "%zz" and a "%2" at the very end stay as they are,
    // since both digits must follow and be hex.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Splits on '&' and keeps the order and any repeated names; a pair without '=' gets the value "".
// For example "a=1&b&=c" gives (a,1), (b,""), ("",c).
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Empty segments, as in "a=1&&b=2" or a trailing "&", yield no field.
        if (!pair.empty()) {
            fields.emplace_back(decode(pair.substr(0, equals)),
                                equals == std::string::npos ? "" : decode(pair.substr(equals + 1)));
        }
        // After the last pair end equals the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return fields;
}

// A chunked reply whose first chunk never comes: the client reads the headers, then the end of the
// connection.
void cutOff(httplib::Response& res, const std::string& contentType) {
    // The provider returns false on its first call, so cpp-httplib ends the connection after
    // sending the status and headers.
    res.set_chunked_content_provider(contentType, [](std::size_t, httplib::DataSink&) { return false; });
}

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    // Names were lower-cased when recorded, so the lookup lower-cases too.
    const auto it = headers.find(lower(name));
    if (it == headers.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> RecordedRequest::field(const std::string& name) const {
    // Returns the first field of that name in sent order; nullopt tells an absent field from one
    // sent empty ("a=").
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& field : fields) {
        names.push_back(field.first);
    }
    return names;
}

namespace Envelope {

// A success is the envelope with error "0" and an empty message.
ActionReply success(Dict data) { return failure("0", "", std::move(data)); }

ActionReply failure(const std::string& code, const std::string& message, Dict data) {
    Dict envelope = Dict::object();
    envelope["error"] = code;
    envelope["errorMessage"] = message;
    envelope["data"] = std::move(data);
    // The HTTP status is 200 even for a failure: the app reads the outcome from the "error"
    // member.
    return ActionReply{200, envelope.dump()};
}

}  // namespace Envelope

std::string CommunityState::issueToken(const std::string& account) {
    // Removing the account's earlier tokens first keeps at most one token per account, so a new
    // login makes the old token stale.
    for (auto it = tokens_.begin(); it != tokens_.end();) {
        it = it->second == account ? tokens_.erase(it) : std::next(it);
    }
    // Seeded once per thread; two 64-bit draws printed as 16 zero-padded hex digits each give a
    // 32-character token, and the buffer holds 33 bytes for the terminating NUL.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    tokens_[text] = account;
    return text;
}

std::optional<std::string> CommunityState::accountOfToken(const std::string& token) const {
    // A missing "token" header reaches here as "", which matches no issued token.
    const auto it = tokens_.find(token);
    if (it == tokens_.end()) {
        return std::nullopt;
    }
    return it->second;
}

Dict* CommunityState::find(const std::string& list, const std::string& key, const std::string& value) {
    auto it = data.find(list);
    // A missing list, or one that is not an array, yields nullptr.
    if (it == data.end() || !it->is_array()) {
        return nullptr;
    }
    for (Dict& element : *it) {
        // Non-object elements are skipped, and the member is compared with a JSON string, so a
        // numeric member 5 does not match "5". The pointer points into data and is invalidated
        // once that array changes.
        if (element.is_object() && element.value(key, Dict()) == Dict(value)) {
            return &element;
        }
    }
    return nullptr;
}

// One counter serves every prefix, so "V1" may be followed by "H2"; the first id ends in 1.
std::string CommunityState::nextId(const std::string& prefix) { return prefix + std::to_string(++serial_); }

CommunityServer::CommunityServer(Dict seed, int port) : server_(std::make_unique<httplib::Server>()), state_(std::move(seed)) {
    // The families register their actions first, so every action exists before any route can
    // dispatch to it.
    registerActionFamilies(*this);

    server_->set_tcp_nodelay(true);
    // One request per connection, answered with "Connection: close", so that the client never sends
    // on a connection the server is about to drop, and stopping the server never waits for a client's
    // idle connection. cpp-httplib waits for a request (also the first one of a connection) only as
    // long as the keep-alive time-out: at 0 it dropped new connections whose request came more than
    // about 10 ms after the accept, which a loaded machine turned into "no reply" failures.
    server_->set_keep_alive_max_count(1);
    // A request counts as answered once its reply has been written: the logger runs after that.
    server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        // Runs for every request, matched or not, before routing; Unhandled lets routing go on.
        ++requestsStarted_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The logger runs once the reply has been written, so requestsInFlight reaches zero only after
    // the client has been sent everything.
    server_->set_logger([this](const httplib::Request&, const httplib::Response&) { ++requestsAnswered_; });
    server_->Post(R"(/backend(/.*))", [this](const httplib::Request& req, httplib::Response& res,
                                             const httplib::ContentReader& content) {
        RecordedRequest request;
        request.method = req.method;
        // The regex group is the path after "/backend", which keys the actions, scripted replies
        // and holds.
        request.path = req.matches[1];
        for (const auto& [name, value] : req.headers) {
            request.headers.emplace(lower(name), value);
        }
        request.query.insert(req.params.begin(), req.params.end());
        // An empty file name or content type of a part is recorded as absent.
        const auto optionalText = [](const std::string& text) {
            return text.empty() ? std::nullopt : std::optional<std::string>(text);
        };
        if (req.is_multipart_form_data()) {
            // The first callback opens a part, and the second appends data to the part last
            // opened; the body stays empty, so a multipart request has no fields.
            content(
                [&](const httplib::MultipartFormData& part) {
                    request.parts.push_back(
                        {part.name, optionalText(part.filename), optionalText(part.content_type), {}});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    request.parts.back().data.append(data, length);
                    return true;
                });
        } else {
            content([&](const char* data, std::size_t length) {
                request.body.append(data, length);
                return true;
            });
        }
        // Fields are parsed from the body whatever its content type.
        request.fields = parseForm(request.body);
        const ActionReply reply = dispatch(request);
        res.status = reply.status;
        if (reply.cutOff) {
            cutOff(res, reply.contentType);
        } else if (reply.endless) {
            // Each call writes the whole body again; the provider returns false once the server is
            // stopping or a write fails, which ends the connection. The body is captured by value
            // because the provider outlives this handler.
            res.set_chunked_content_provider(reply.contentType, [this, body = reply.body](std::size_t, httplib::DataSink& sink) {
                return !stoppingNow() && sink.write(body.data(), body.size());
            });
        } else if (!reply.body.empty()) {
            res.set_content(reply.body, reply.contentType.c_str());
        }
    });

    server_->Get(R"(/backend(/pictures/[^/]+|/pages/.*|/ws/rent/goViewRentHouseTips))", [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        request.path = req.matches[1];
        for (const auto& [name, value] : req.headers) {
            request.headers.emplace(lower(name), value);
        }
        // A page's query, in order, for the tests that look at what a page address carried.
        for (const auto& [name, value] : req.params) {
            request.fields.emplace_back(name, value);
        }
        // "/pages/redirect?to=ADDRESS" sends the browser on to a page of this server, under any
        // of its names (another name is another origin).
        if (request.path == "/pages/redirect") {
            const std::string to = req.get_param_value("to");
            const std::string port = ":" + std::to_string(port_) + "/";
            if (to.rfind("http://127.0.0.1" + port, 0) == 0 || to.rfind("http://localhost" + port, 0) == 0) {
                res.set_redirect(to);
            } else {
                res.status = 404;
            }
            return;
        }
        const ActionReply reply = dispatch(request);
        res.status = reply.status;
        if (reply.cutOff) {
            cutOff(res, reply.contentType);
            return;
        }
        // An empty body sends only the status.
        if (reply.body.empty()) {
            return;
        }
        if (reply.announceLength) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // The shared pointer lets every copy of the provider own the body; each call sends up to
        // 4096 bytes from the offset, so 10000 bytes go out as 4096, 4096 and 1808, then done().
        auto body = std::make_shared<std::string>(reply.body);
        res.set_chunked_content_provider(reply.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
            if (offset < body->size()) {
                sink.write(body->data() + offset, std::min<std::size_t>(4096, body->size() - offset));
            } else {
                sink.done();
            }
            return true;
        });
    });
    // The shop's token grant for the demo, over the same server: {"value": "shop-" + username} for the
    // default grant's credentials, else 401. The tests use ShopTokenServer over HTTPS instead.
    server_->Get("/oauth/token", [this](const httplib::Request& req, httplib::Response& res) {
        // This route bypasses dispatch, so token grants are never recorded, and a refusal gives
        // 503 here directly.
        if (const auto text = refusal()) {
            res.status = 503;
            res.set_content(*text, "text/plain; charset=utf-8");
            return;
        }
        // A default-constructed grant carries the expected password and client credentials; the
        // username may be any non-empty text.
        const ShopGrant grant;
        if (req.get_param_value("password") != grant.password || req.get_param_value("client_id") != grant.clientId ||
            req.get_param_value("client_secret") != grant.clientSecret || req.get_param_value("username").empty()) {
            res.status = 401;
            return;
        }
        res.set_content(Dict{{"value", ShopTokenServer::tokenFor(req.get_param_value("username"))}}.dump(),
                        "application/json;charset=UTF-8");
    });
    const std::filesystem::path demoPictures = std::filesystem::path(BRIARTON_TEST_DATA_DIR) / "pictures";
    if (std::filesystem::is_directory(demoPictures)) {
        for (const auto& entry : std::filesystem::directory_iterator(demoPictures)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // Demo pictures are keyed by file name; addPicture with the same name replaces one
            // later.
            pictures_[entry.path().filename().string()].bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
    }

    // Binding comes before filling the origin, because with port 0 the port is only known once
    // bound.
    startListening(port);
    // The seed names the server's own pages and pictures before its port is known.
    state_.data["origin"] = baseUrl();
    ActionSupport::fillOrigin(state_.data, baseUrl());
}

void CommunityServer::startListening(int port) {
    // Port 0 lets bind_to_any_port pick the port and return it; otherwise a failed bind leaves -1
    // and the error names the requested port.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        throw std::runtime_error("community server: cannot bind 127.0.0.1:" + std::to_string(port));
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // Spins until cpp-httplib reports running, so the constructor returns only once the listener
    // thread is serving.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CommunityServer::stopListening() {
    // A listener already stopped and joined makes this a no-op, which lets both stopListening and
    // the destructor call it.
    if (!listener_.joinable()) {
        return;
    }
    // Replies on their way are written first: the listener ends once its handlers have.
    server_->stop();
    listener_.join();
}

void CommunityServer::listenAgain() {
    // Restarts only when stopped, and on the same port_, so the URLs handed out before stay valid.
    if (!listener_.joinable()) {
        startListening(port_);
    }
}

CommunityServer::~CommunityServer() {
    {
        // Setting stopping_ and notifying before stop ends held requests, scripted delays and
        // endless replies; otherwise stop would wait for their handlers, up to a minute.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    stopListening();
}

Dict CommunityServer::loadSeed(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Parsing without exceptions yields a discarded value for bad JSON; a stream error that is not
    // just end of input is reported separately as unreadable.
    Dict seed = Dict::parse(in, nullptr, false);
    if (!in.good() && !in.eof()) {
        throw std::runtime_error("community server: cannot read " + file.string());
    }
    if (seed.is_discarded() || !seed.is_object()) {
        throw std::runtime_error("community server: " + file.string() + " is not a JSON object");
    }
    return seed;
}

std::filesystem::path CommunityServer::demoSeedPath() {
    return std::filesystem::path(BRIARTON_TEST_DATA_DIR) / "demo-community.json";
}

std::string CommunityServer::baseUrl() const { return origin() + kBase; }

std::string CommunityServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void CommunityServer::addAction(const std::string& action, Token token, Handler handler) {
    std::lock_guard lock(mutex_);
    // Registering the same action again replaces its token rule and handler.
    actions_["/ws/" + action] = Action{token, std::move(handler)};
}

ActionReply CommunityServer::dispatch(RecordedRequest& request) {
    std::optional<ScriptedReply> scripted;
    {
        std::lock_guard lock(mutex_);
        // Recording comes first, so refused, scripted and held requests all appear in requests()
        // and wake waitForRequests.
        received_.push_back(request);
        if (refusal_) {
            changed_.notify_all();
            // A GET is refused with 503 and plain text; an action gets an HTTP 200 envelope with
            // error kRefusalCode.
            return request.method == "GET" ? ActionReply{503, *refusal_, "text/plain; charset=utf-8"}
                                           : Envelope::failure(kRefusalCode, *refusal_);
        }
        // Scripted replies of a path are taken first in, first out, each once; the script is taken
        // on arrival, before any hold.
        if (auto it = scripted_.find(request.path); it != scripted_.end() && !it->second.empty()) {
            scripted = it->second.front();
            it->second.erase(it->second.begin());
        }
    }
    changed_.notify_all();
    // The hold is waited for outside the lock, so the tests can still inspect and release while a
    // request waits.
    waitWhileHeld(request.path);
    if (scripted) {
        std::unique_lock lock(mutex_);
        // The delay ends early when the server stops.
        changed_.wait_for(lock, scripted->delay, [this] { return stopping_; });
        // A script with pageRows has no reply of its own: the request goes on to its action with
        // the row limit.
        if (!scripted->pageRows) {
            ActionReply reply{scripted->status, scripted->body};
            reply.endless = scripted->endless;
            reply.cutOff = scripted->cutOff;
            return reply;
        }
    }

    // The lock is held through the handler, so handlers run one at a time and a slow handler
    // delays every other request.
    std::lock_guard lock(mutex_);
    if (request.method == "GET") {
        // The rental notice address serves the page file rent/tips.
        if (request.path == kRentTips) {
            return servePage(std::string(kPages) + "rent/tips");
        }
        // Any other GET not under "/pages/" is treated as a picture.
        return request.path.rfind(kPages, 0) == 0 ? servePage(request.path) : servePicture(request.path);
    }
    const auto action = actions_.find(request.path);
    if (action == actions_.end()) {
        return ActionReply{404, "", "text/plain"};
    }
    ActionRequest actionRequest{request, std::nullopt, scripted ? scripted->pageRows : std::nullopt};
    if (action->second.token == Token::Required) {
        // A missing header becomes "", which no token matches, so the reply is "10004".
        actionRequest.account = state_.accountOfToken(request.header("token").value_or(""));
        if (!actionRequest.account) {
            return Envelope::failure("10004", kStaleTokenMessage);
        }
    }
    return action->second.handler(actionRequest, state_);
}

ActionReply CommunityServer::servePicture(const std::string& path) const {
    // Looks first among the demo's and tests' pictures, then in the binary map "uploadedPictures",
    // then in "uploads" by fileId; anything else is 404.
    const auto picture = path.rfind(kPictures, 0) == 0 ? pictures_.find(path.substr(std::strlen(kPictures))) : pictures_.end();
    if (picture == pictures_.end() && path.rfind(kPictures, 0) == 0) {
        // A picture the app uploaded, such as a portrait.
        if (const auto list = state_.data.find("uploadedPictures"); list != state_.data.end() && list->is_object()) {
            const auto uploaded = list->find(path.substr(std::strlen(kPictures)));
            if (uploaded != list->end() && uploaded->is_binary()) {
                const auto& bytes = uploaded->get_binary();
                // The final true sets announceLength, so an uploaded portrait is sent with a
                // Content-Length.
                return ActionReply{200, std::string(bytes.begin(), bytes.end()), "image/jpeg", true};
            }
        }
    }
    if (picture == pictures_.end()) {
        // The photos the app uploaded, as "upload-<fileId>.jpg".
        const auto uploads = state_.data.find("uploads");
        if (uploads != state_.data.end() && uploads->is_array()) {
            for (const Dict& upload : *uploads) {
                const auto bytes = upload.find("bytes");
                if (bytes != upload.end() && bytes->is_binary() &&
                    path == std::string(kPictures) + "upload-" + upload.value("fileId", "") + ".jpg") {
                    return ActionReply{200, std::string(bytes->get_binary().begin(), bytes->get_binary().end()),
                                       "image/jpeg"};
                }
            }
        }
        return ActionReply{404, "", "text/plain"};
    }
    // The content type follows the picture name's extension.
    return ActionReply{200, picture->second.bytes, pictureType(picture->first), picture->second.announceLength};
}

// The demo's web pages: "/pages/DIR/NAME" (or "NAME.html") is tests/data/pages/DIR/NAME.html, or
// DIR/default.html when there is no such file, and "/pages/DIR/" is DIR/index.html; DIR may have
// subfolders (the shop server's pages under the shop's base) or be left out ("/pages/NAME" is
// pages/NAME.html). "{origin}" and "{name}" in a page become the server's origin and NAME. Anything
// else is "404 Not Found".
ActionReply CommunityServer::servePage(const std::string& path) const {
    const ActionReply notFound{404, "404 Not Found", "text/plain; charset=utf-8"};
    // For example "/pages/shop/a/item.html" gives folder "shop/a" and name "item", read from
    // pages/shop/a/item.html or else pages/shop/a/default.html; "/pages/shop/" has an empty name
    // and becomes "index".
    std::string rest = path.substr(std::strlen(kPages));
    const std::size_t slash = rest.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
    if (constexpr std::string_view html = ".html"; name.ends_with(html)) {
        name.resize(name.size() - html.size());
    }
    const auto safe = [](const std::string& text) {
        // Each part must be 1 to 64 letters, digits, '_' or '-', so "..", "." and empty parts such
        // as in "a//b" are refused and the file stays under the pages folder.
        return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
               });
    };
    if (name.empty()) {
        name = "index";
    }
    std::filesystem::path pages = std::filesystem::path(BRIARTON_TEST_DATA_DIR) / "pages";
    // Splits the folder on '/'; after the last part end is npos, which ends the loop.
    for (std::size_t start = 0, end = 0; !folder.empty() && end != std::string::npos; start = end + 1) {
        end = folder.find('/', start);
        const std::string part = folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!safe(part)) {
            return notFound;
        }
        pages /= part;
    }
    if (!safe(name)) {
        return notFound;
    }
    std::ifstream in(pages / (name + ".html"), std::ios::binary);
    if (!in) {
        // The fallback is default.html of the same folder; "{name}" still becomes the requested
        // name.
        in.open(pages / "default.html", std::ios::binary);
    }
    if (!in) {
        return notFound;
    }
    std::string page(std::istreambuf_iterator<char>(in), {});
    // "{origin}" is the scheme, host and port, as in the seed.
    const std::string origin = this->origin();
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{origin}", origin}, {"{name}", name}}) {
        // The search resumes after the inserted value, so a replacement is never scanned again.
        for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + value.size())) {
            page.replace(at, mark.size(), value);
        }
    }
    return ActionReply{200, page, "text/html; charset=utf-8"};
}

// A picture of the same name, including a demo file, is replaced.
void CommunityServer::addPicture(const std::string& name, std::string bytes, bool announceLength) {
    std::lock_guard lock(mutex_);
    pictures_[name] = Picture{std::move(bytes), announceLength};
}

std::string CommunityServer::pictureUrl(const std::string& name) const { return baseUrl() + kPictures + name; }

void CommunityServer::waitWhileHeld(const std::string& path) {
    std::unique_lock lock(mutex_);
    // Returns at once when the path is not held; otherwise waits for a release, the server's stop
    // or kLongestHold.
    changed_.wait_for(lock, kLongestHold, [&] { return stopping_ || !held_.contains(path); });
}

std::vector<RecordedRequest> CommunityServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller may keep it while requests go on arriving.
    return received_;
}

std::vector<RecordedRequest> CommunityServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    std::copy_if(received_.begin(), received_.end(), std::back_inserter(matching),
                 [&](const RecordedRequest& r) { return r.path == path; });
    return matching;
}

std::size_t CommunityServer::countOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(received_.begin(), received_.end(),
                                                  [&](const RecordedRequest& r) { return r.path == path; }));
}

void CommunityServer::clearRequests() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

bool CommunityServer::waitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Counts every request of the path recorded since the last clearRequests, including earlier
    // ones; the predicate is rechecked on each notification dispatch sends after recording.
    return changed_.wait_for(lock, timeout, [&] {
        return std::count_if(received_.begin(), received_.end(), [&](const RecordedRequest& r) { return r.path == path; }) >=
               static_cast<std::ptrdiff_t>(count);
    });
}

bool CommunityServer::stoppingNow() const {
    // Called from httplib's threads by the endless reply's provider, hence the lock.
    std::lock_guard lock(mutex_);
    return stopping_;
}

void CommunityServer::scriptReply(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    scripted_[path].push_back(std::move(reply));
}

void CommunityServer::refuseEverything(std::optional<std::string> text) {
    {
        std::lock_guard lock(mutex_);
        // nullopt turns refusal off again.
        refusal_ = std::move(text);
    }
    changed_.notify_all();
}

std::optional<std::string> CommunityServer::refusal() const {
    std::lock_guard lock(mutex_);
    return refusal_;
}

void CommunityServer::holdReplies(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Holds form a set, so holding a path twice is undone by one release.
    held_.insert(path);
}

void CommunityServer::releaseReplies(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        held_.erase(path);
    }
    changed_.notify_all();
}

void CommunityServer::withState(const std::function<void(CommunityState&)>& use) {
    std::lock_guard lock(mutex_);
    // The callback runs under the server's lock, so calling back into the server's locking methods
    // from it would deadlock on the non-recursive mutex.
    use(state_);
}

Dict CommunityServer::data() const {
    std::lock_guard lock(mutex_);
    // Returns a copy of the state's data taken under the lock.
    return state_.data;
}

void CommunityServer::expireTokens() {
    std::lock_guard lock(mutex_);
    state_.expireTokens();
}

}  // namespace briarton::test
