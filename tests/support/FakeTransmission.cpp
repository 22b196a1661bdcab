/*
 * Answers each request by checking the switches and stored arguments in a fixed order: failing
 * wins over the session check, and the normal JSON answer comes last. The setters change state
 * that later answers read, so a test sets it before the request arrives. Calls are not recorded
 * here but parsed anew from the server's stored requests at each query.
 */
#include "support/FakeTransmission.h"

#include "Foundation/JsonReader.h"

using Foundation::Value;

FakeTransmission::FakeTransmission()
{
    // The responder keeps `this`, so the object must not move while the server can still call it.
    m_server.setResponder([this](const ReceivedRequest& request) { return answer(request); });
}

void FakeTransmission::setArguments(const std::string& method, QByteArray argumentsJson)
{
    m_arguments[method] = std::move(argumentsJson);
}

void FakeTransmission::setTagArguments(int tag, QByteArray argumentsJson)
{
    m_tagArguments[tag] = std::move(argumentsJson);
}

std::vector<Value> FakeTransmission::calls(const std::string& method) const
{
    std::vector<Value> found;
    for (const ReceivedRequest& request : m_server.receivedRequests()) {
        // The filter looks at the request alone, so calls that were answered with an error are
        // found too.
        Value call = Foundation::readJson(request.body.toStdString());
        if (method.empty() || call["method"].text() == method)
            found.push_back(std::move(call));
    }
    return found;
}

ScriptedResponse FakeTransmission::answer(const ReceivedRequest& request) const
{
    ScriptedResponse response;
    // Set ahead of the failure branch, so that a 500 is held as well.
    if (m_holding)
        response.delivery = ScriptedResponse::Delivery::Held;
    response.headers.append(
        { QByteArray("Content-Type"), QByteArray("application/json; charset=UTF-8") });
    if (m_failing) {
        response.status = 500;
        response.body = "<h1>500: Internal Server Error</h1>";
        return response;
    }
    if (!m_sessionId.isEmpty() && request.header("X-Transmission-Session-Id") != m_sessionId)
        return conflict(m_sessionId);
    const Value call = Foundation::readJson(request.body.toStdString());
    const std::int64_t tag = call["tag"].integerValue();
    QByteArray arguments = "{}";
    // The tag is tried before the method, so one call can get its own answer while others of the
    // same method share theirs.
    if (const auto tagged = m_tagArguments.find(tag); tagged != m_tagArguments.end())
        arguments = tagged->second;
    else if (const auto found = m_arguments.find(call["method"].text()); found != m_arguments.end())
        arguments = found->second;
    // The arguments are pasted in as text, so they must already be valid JSON.
    response.body = "{\"arguments\":" + arguments
        + ",\"result\":\"success\",\"tag\":" + QByteArray::number(qlonglong(tag)) + "}";
    if (m_compressing) {
        response.body = compressed(response.body);
        response.headers.append({ QByteArray("Content-Encoding"), QByteArray("gzip") });
    }
    return response;
}

ScriptedResponse FakeTransmission::conflict(const QByteArray& sessionId)
{
    ScriptedResponse response;
    response.status = 409;
    response.headers.append({ QByteArray("X-Transmission-Session-Id"), sessionId });
    response.body = "<h1>409: Conflict</h1><p>Your request had an invalid session-id header.</p>"
                    "<p><code>X-Transmission-Session-Id: "
        + sessionId + "</code></p>";
    return response;
}

QByteArray FakeTransmission::compressed(const QByteArray& body) const
{
    // The key is the whole body, tag included, so another tag means another entry. Looking first
    // avoids running gzip for a body that is already stored.
    auto found = m_compressed.find(body);
    if (found == m_compressed.end())
        found = m_compressed.emplace(body, ScriptedHttpServer::gzipped(body)).first;
    return found->second;
}
