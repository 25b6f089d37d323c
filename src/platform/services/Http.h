#pragma once
// HTTP client: GET and URL-encoded form POST on libcurl's multi interface, without threads of ours.
//
//   auto req = dx::Http::Get("https://example.org/v.txt", 20);   // timeout for the whole request, s
//   co_await req;                                                  // in a routine; or poll isDone()
//   if (req->result() == dx::HttpResult::Success) use(req->text());
//
// Transfers advance only inside Pump(), which the frame loop calls once per frame on the main thread
// (calling it more often is harmless); it never blocks. Completion happens inside Pump: the request
// becomes done, then its `completed` callback runs, on the main thread.
//
// Only http and https URLs are fetched (redirects too); HTTPS certificates and host names are verified.
// A timeout of 0 or less means none. Outcomes: Success (any final status below 400), ConnectionError
// (no answer, refused, timed out, closed, bad URL) and ProtocolError (an HTTP error status, 400 and up);
// error() is the description for the two failures, text() the response body either way.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Routine.h"

namespace dx {

// Form fields in insertion order, sent as application/x-www-form-urlencoded.
class HttpForm {
  public:
    void AddField(std::string name, std::string value) {
        fields_.emplace_back(std::move(name), std::move(value));
    }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // "name=value&..." with each name and value encoded by EncodeComponent.
    std::string Encode() const;
    // The urlencoded byte serialiser of HTML forms: ASCII letters, digits and "*-._" stay, a space
    // becomes "+", every other byte becomes %XX (upper-case hex).
    static std::string EncodeComponent(std::string_view s);

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };

class HttpRequest : public AsyncOperation {
  public:
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    HttpResult result() const { return result_; }
    long responseCode() const { return responseCode_; }  // 0 when no answer arrived
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    // Stops the transfer; a request still in flight completes as a ConnectionError "Request aborted".
    void Abort();

  private:
    friend class Http;
    HttpRequest() = default;
    void Finish(HttpResult r, std::string error);

    std::string url_;
    HttpResult result_ = HttpResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
    std::string statusLine_;
    std::string postData_;
    void* easy_ = nullptr;
    char errorBuffer_[256] = {};
};

class Http {
  public:
    static std::shared_ptr<HttpRequest> Get(std::string url, int timeoutSeconds);
    static std::shared_ptr<HttpRequest> PostForm(std::string url, const HttpForm& form, int timeoutSeconds);
    // Advances every transfer as far as it can without waiting and completes the finished ones.
    static void Pump();
    // Requests in flight.
    static int ActiveCount();

  private:
    static std::shared_ptr<HttpRequest> Start(std::string url, const HttpForm* form, int timeoutSeconds);
};

}  // namespace dx
