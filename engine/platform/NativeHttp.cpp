// The desktop build's downloads: libcurl, one worker thread a request.
#include <curl/curl.h>

#include <mutex>
#include <thread>

#include "engine/platform/Network.h"

namespace Engine {

namespace {
// libcurl calls this once for each piece of the body, so it appends. Returning anything but the
// full byte count would make libcurl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpRequest*>(user)->body.append(data, size * count);
    return size * count;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* request = static_cast<HttpRequest*>(user);
    // The total is 0 while the size is unknown, so progress is left alone then. With 250 of 1000
    // bytes it becomes 0.25.
    if (total > 0)
        request->progress = static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
    // A non-zero return makes curl_easy_perform stop with an error, so a cancelled request ends in
    // the failure branch of Perform.
    return request->cancel ? 1 : 0;
}

void Perform(const std::shared_ptr<HttpRequest>& request, const std::string& url) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        request->error = "cannot start a request";
        request->done = true;
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.get());
    // Progress callbacks are off by default; without this OnProgress would not run and `cancel`
    // would go unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.get());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &request->status);
    curl_easy_cleanup(curl);
    // An HTTP error page still counts as CURLE_OK here, so the status is tested separately: a 404
    // ends as "HTTP 404".
    if (code != CURLE_OK) {
        request->error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    } else if (request->status >= 400) {
        request->error = "HTTP " + std::to_string(request->status);
    } else {
        request->succeeded = true;
        request->progress = 1;
    }
    // Drops a partial download or the text of an error page, so a failed request has an empty
    // body.
    if (!request->succeeded) request->body.clear();
    // Stored last: a reader that sees `done` as true also sees the plain fields written before it.
    request->done = true;
}
}  // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto request = std::make_shared<HttpRequest>();
    // The thread holds its own share of the request, so a caller that stops waiting leaves it valid.
    std::thread([request, url] { Perform(request, url); }).detach();
    return request;
}

}  // namespace Engine
