/*
 * Runs HTTP transfers on one libcurl multi handle, driven from the frame loop. Start configures an
 * easy handle whose callbacks write straight into the HttpRequest, then puts the request in the
 * client's active list. Pump moves the transfers along, takes finished requests off that list and
 * ends them through Finish, as Abort does for a single request. The list and the multi handle are
 * shared without locks, so calls belong on one thread.
 */
#include "platform/services/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"

namespace dx {

namespace {

// The multi handle, reachable from request destructors that run while the client itself is going away.
CURLM* gMulti = nullptr;

// The process-wide client and the requests it drives. Requests stay alive here until they finish,
// whoever else holds them. At exit the transfers still in flight are dropped without callbacks.
struct Client {
    std::vector<std::shared_ptr<HttpRequest>> active;

    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        gMulti = curl_multi_init();
    }
    ~Client() {
        // The requests go first: their destructors detach easy handles from gMulti, which must
        // still exist then.
        active.clear();
        if (gMulti) curl_multi_cleanup(gMulti);
        gMulti = nullptr;
        curl_global_cleanup();
    }
};

void ReleaseEasy(void*& easy) {
    // Finish and the destructor both come through here; clearing the pointer makes the second call
    // do nothing. libcurl wants an easy handle taken out of its multi handle before it is cleaned
    // up.
    if (!easy) return;
    if (gMulti) curl_multi_remove_handle(gMulti, static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    easy = nullptr;
}

Client& TheClient() {
    static Client c;
    return c;
}

size_t WriteBody(char* data, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(data, size * n);
    // libcurl aborts the transfer if the callback returns anything other than the byte count it
    // was given.
    return size * n;
}

// Keeps the last status line ("HTTP/1.1 404 Not Found"): after redirects it is the final answer's.
size_t WriteHeader(char* data, size_t size, size_t n, void* user) {
    // libcurl passes one complete header line per call, not NUL-terminated, so the view is built
    // from the length.
    std::string_view line(data, size * n);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        *static_cast<std::string*>(user) = std::string(line);
    }
    return size * n;
}

}  // namespace

std::string HttpForm::EncodeComponent(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // The unsigned value keeps bytes above 127 from becoming negative table indices. Byte 0xC3
        // gives kHex[12] and kHex[3], so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
            c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string HttpForm::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // Even a field with an empty name adds "=", so out is empty only before the first field.
        // The pair "a b", "1&2" becomes "a+b=1%262".
        if (!out.empty()) out += '&';
        out += EncodeComponent(name);
        out += '=';
        out += EncodeComponent(value);
    }
    return out;
}

HttpRequest::~HttpRequest() {
    ReleaseEasy(easy_);
}

void HttpRequest::Finish(HttpResult r, std::string error) {
    // The handle goes first, so anything still needed from it must be read before Finish. Result
    // and error are set before Complete, because the completion callback reads them.
    ReleaseEasy(easy_);
    result_ = r;
    error_ = std::move(error);
    Complete();
}

void HttpRequest::Abort() {
    if (isDone()) return;
    auto& active = TheClient().active;
    // Keep this request alive until Finish returns, even when the list held the last reference.
    std::shared_ptr<HttpRequest> keep;
    for (auto it = active.begin(); it != active.end(); ++it)
        if (it->get() == this) {
            keep = *it;
            // Off the list, the request is no longer driven or counted.
            active.erase(it);
            break;
        }
    Finish(HttpResult::ConnectionError, "Request aborted");
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, int timeoutSeconds) {
    return Start(std::move(url), nullptr, timeoutSeconds);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url, const HttpForm& form, int timeoutSeconds) {
    return Start(std::move(url), &form, timeoutSeconds);
}

std::shared_ptr<HttpRequest> Http::Start(std::string url, const HttpForm* form, int timeoutSeconds) {
    Client& client = TheClient();
    // The constructor is private, so std::make_shared cannot reach it; Http is a friend and may
    // use new.
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->url_ = std::move(url);
    CURL* e = gMulti ? curl_easy_init() : nullptr;
    if (!e) {
        // The caller gets a request that is already done, never a null pointer.
        r->Finish(HttpResult::ConnectionError, "HTTP client unavailable");
        return r;
    }
    r->easy_ = e;
    curl_easy_setopt(e, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which could disturb the rest of the
    // process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Dexilo/" DEXILO_VERSION);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds) : 0L);
    // libcurl keeps this pointer and the body and status line pointers below, so the request has
    // to outlive its easy handle. The destructor and Finish release the handle while those members
    // still exist.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r->body_);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r->statusLine_);
    // A plain pointer that lets Pump get from a finished easy handle back to its request; it holds
    // no reference.
    curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
    if (form) {
        // CURLOPT_POSTFIELDS does not copy the data, so the encoded form is kept in the request
        // for the whole transfer.
        r->postData_ = form->Encode();
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->postData_.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r->postData_.c_str());
    }
    if (curl_multi_add_handle(gMulti, e) != CURLM_OK) {
        r->Finish(HttpResult::ConnectionError, "HTTP client unavailable");
        return r;
    }
    // Listed only once libcurl has accepted the handle, so a failed start is never counted or
    // pumped.
    client.active.push_back(r);
    return r;
}

void Http::Pump() {
    Client& client = TheClient();
    if (!gMulti || client.active.empty()) return;
    int running = 0;
    curl_multi_perform(gMulti, &running);

    // Collect first, complete afterwards: completion callbacks may start or abort requests.
    std::vector<std::pair<std::shared_ptr<HttpRequest>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(gMulti, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        HttpRequest* raw = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(client.active.begin(), client.active.end(),
                               [raw](const auto& p) { return p.get() == raw; });
        if (it == client.active.end()) continue;
        // The message is not valid once its handle is removed, so the result code is copied. The
        // shared pointer keeps the request alive after it leaves the list.
        finished.emplace_back(*it, m->data.result);
        client.active.erase(it);
    }
    for (auto& [r, code] : finished) {
        if (code != CURLE_OK) {
            // The error buffer carries the more specific text; when libcurl left it empty, the
            // general text for the code is used.
            std::string why = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : curl_easy_strerror(code);
            r->Finish(HttpResult::ConnectionError, std::move(why));
            continue;
        }
        // Read before Finish, which frees the easy handle.
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(r->easy_), CURLINFO_RESPONSE_CODE, &status);
        r->responseCode_ = status;
        // libcurl reports CURLE_OK for a 404 too, since the transfer itself worked, so HTTP errors
        // are told apart here. The error text is then the status line, such as "HTTP/1.1 404 Not
        // Found".
        if (status >= 400) {
            std::string why =
                r->statusLine_.empty() ? "HTTP error " + std::to_string(status) : r->statusLine_;
            r->Finish(HttpResult::ProtocolError, std::move(why));
        } else {
            r->Finish(HttpResult::Success, {});
        }
    }
}

int Http::ActiveCount() {
    // Pump takes a request off the list before completing it, so a completion callback no longer
    // sees its own request counted.
    return static_cast<int>(TheClient().active.size());
}

}  // namespace dx
