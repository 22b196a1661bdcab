#pragma once

#include <string>

namespace Network {

// The codes that callers pass on to their own error values.
enum class HttpErrorCode : int {
    ConnectionFailure = 1,
    RequestTimedOut = 2,
    Authentication = 3,
    RequestCancelled = 4,
    UnableToCreateRequest = 5,
    InternalErrorWhileBuildingRequest = 6,
    InternalErrorWhileApplyingCredentials = 7,
    TooMuchRedirection = 9,
    // An answer above HttpRequest::maximumAnswerBytes: the request ends before it is all read.
    AnswerTooLarge = 10,
};

struct HttpError final {
    int code = 0;
    std::string description;

    static HttpError connectionFailure();
    static HttpError sslFailure();
    static HttpError timedOut();
    static HttpError authenticationNeeded();
    static HttpError cancelled();
    static HttpError badUrl();
    static HttpError tooManyRedirects();
    static HttpError answerTooLarge();

    friend bool operator==(const HttpError&, const HttpError&) = default;
};

} // namespace Network
