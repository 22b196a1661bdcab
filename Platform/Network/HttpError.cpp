/*
 * Builds the error values a request ends with, each pairing a numeric code with an English
 * description that can be shown as it is.
 */
#include "HttpError.h"
#include "HttpRequest.h"

namespace Network {

namespace {

HttpError make(HttpErrorCode code, const char* description)
{
    return HttpError { static_cast<int>(code), description };
}

} // namespace

HttpError HttpError::connectionFailure()
{
    return make(HttpErrorCode::ConnectionFailure, "A connection failure occurred");
}

HttpError HttpError::sslFailure()
{
    // Carries the same code 1 as connectionFailure(); a caller can tell the two apart by the
    // description alone.
    return make(HttpErrorCode::ConnectionFailure,
        "A connection failure occurred: SSL problem (possibly a bad/expired/self-signed "
        "certificate)");
}

HttpError HttpError::timedOut()
{
    return make(HttpErrorCode::RequestTimedOut, "The request timed out");
}

HttpError HttpError::authenticationNeeded()
{
    return make(HttpErrorCode::Authentication, "Authentication needed");
}

HttpError HttpError::cancelled()
{
    return make(HttpErrorCode::RequestCancelled, "The request was cancelled");
}

HttpError HttpError::badUrl()
{
    return make(HttpErrorCode::UnableToCreateRequest, "Unable to create request (bad url?)");
}

HttpError HttpError::tooManyRedirects()
{
    return make(HttpErrorCode::TooMuchRedirection,
        "The request failed because it redirected too many times");
}

HttpError HttpError::answerTooLarge()
{
    // Put together without make(), which takes a C string, because the bound is worked into the
    // text: 256 * 1024 * 1024 divided by 1024 * 1024 reads "256 MB".
    return HttpError { static_cast<int>(HttpErrorCode::AnswerTooLarge),
        "The answer is too large: more than "
            + std::to_string(HttpRequest::maximumAnswerBytes / (1024 * 1024))
            + " MB, the most this client reads" };
}

} // namespace Network
