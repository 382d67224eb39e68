/*
 * Sends one HTTP request through libcurl and fills an HttpResponse with the status line, status
 * code and body, or with an error text. appendBody collects the body up to the request's byte
 * limit, readHeader keeps the status line, and reportProgress relays progress to the request's
 * callback. Every option of a send points at data that lives until curl_easy_perform returns.
 */
#include "Communication/CurlHttpTransport.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

namespace briarton {

namespace {

struct EasyHandle {
    // curl_easy_init can give null; send answers that with an error instead of using the handle.
    CURL* curl = curl_easy_init();
    ~EasyHandle() {
        if (curl) {
            curl_easy_cleanup(curl);
        }
    }
};

CURL* threadHandle() {
    // thread_local gives each thread its own handle, cleaned up when the thread ends, so no handle
    // is shared between threads.
    thread_local EasyHandle handle;
    return handle.curl;
}

struct HeaderList {
    curl_slist* list = nullptr;
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
    ~HeaderList() { curl_slist_free_all(list); }
};

struct BodySink {
    std::string* body;
    std::size_t limit;
    bool overflowed = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    // With a limit of 1000 bytes, 900 already held and a 200-byte chunk, 1100 exceeds the limit
    // and the chunk is refused; a body of exactly the limit is kept.
    if (sink->body->size() + size * count > sink->limit) {
        // Returning less than was handed over makes curl stop reading the reply.
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, size * count);
    return size * count;
}

// Keeps the status line of the last reply curl read (after a 100 Continue there are two).
size_t readHeader(char* data, size_t size, size_t count, void* target) {
    std::string line(data, size * count);
    // Only lines starting with "HTTP/" are status lines; other headers are skipped but still
    // reported as consumed, since a short count would abort the transfer.
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        *static_cast<std::string*>(target) = std::move(line);
    }
    return size * count;
}

int reportProgress(void* target, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    // The callback returns true to go on; returning 1 to curl aborts the transfer, and send then
    // reports curl's error text.
    const auto& onProgress = *static_cast<const std::function<bool(std::int64_t, std::int64_t)>*>(target);
    // curl says 0 both for "no length announced" and before the headers came.
    return onProgress(downloaded, downloadTotal > 0 ? downloadTotal : -1) ? 0 : 1;
}

}  // namespace

CurlHttpTransport::CurlHttpTransport() {
    static std::once_flag once;
    // call_once runs curl's global setup once for all instances, even when several are made on
    // different threads at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpTransport::send(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = threadHandle();
    if (!curl) {
        response.error = "cannot create a curl handle";
        return response;
    }
    // Resetting drops every option of the previous request but keeps the handle's open
    // connections.
    curl_easy_reset(curl);

    HeaderList headers;
    for (const auto& [name, value] : request.headers) {
        // "name;" is curl's way of sending a header with an empty value.
        headers.add(value.empty() ? name + ";" : name + ": " + value);
    }
    // An empty Expect header stops curl from asking for 100 Continue before sending a POST body.
    headers.add("Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Redirects are not followed, so a 3xx reply comes back as it is.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.caFile) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile->c_str());
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    BodySink sink{&response.body, request.maxBodyBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Refuses at once a reply whose announced length is already too long.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.statusLine);
    if (request.onProgress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request.onProgress);
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // On any curl failure the response is started over, so no partial body or status line is
        // returned.
        response = HttpResponse{};
        response.tooLarge = sink.overflowed || code == CURLE_FILESIZE_EXCEEDED;
        response.error = response.tooLarge ? "reply longer than " + std::to_string(request.maxBodyBytes) + " bytes"
                                            : curl_easy_strerror(code);
        return response;
    }
    long status = 0;
    // An HTTP error status such as 404 is no curl failure and arrives here with its body.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}  // namespace briarton
