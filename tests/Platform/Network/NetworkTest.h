#pragma once

#include "RecordingDelegate.h"
#include "support/ScriptedHttpServer.h"

#include "Network/CredentialKeeping.h"
#include "Network/HttpRequestQueue.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A scripted server, a queue and a delegate recording what the queue reports.
class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() { Network::CredentialKeeping::forgetAll(); }
    ~NetworkTest() override { EXPECT_FALSE(delegate.reentered) << "a callback ran inside another"; }

    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        queue->setDelegate(&delegate);
    }

    std::shared_ptr<BodyRequest> makeRequest(
        const QString& path = QStringLiteral("/rpc"), std::string body = {})
    {
        return std::make_shared<BodyRequest>(server.url(path).toStdString(), std::move(body));
    }

    // Runs the request and waits until its own callback (finished or failed) has arrived.
    void run(const std::shared_ptr<Network::HttpRequest>& request, int timeoutMs = 5000)
    {
        // Events name their requests by address: a request freed before the test ends could
        // hand its address, and so its events, to the next one.
        m_ranRequests.push_back(request);
        queue->addOperation(request);
        queue->go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*request); }, timeoutMs));
    }

    bool hasEnded(const Network::HttpRequest& request) const
    {
        return std::ranges::any_of(delegate.events, [&](const auto& event) {
            return event.request == &request
                && (event.kind == RecordingDelegate::Kind::Finished
                    || event.kind == RecordingDelegate::Kind::Failed);
        });
    }

    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    ScriptedHttpServer server;
    RecordingDelegate delegate;
    std::unique_ptr<Network::HttpRequestQueue> queue
        = std::make_unique<Network::HttpRequestQueue>();

private:
    std::vector<std::shared_ptr<Network::HttpRequest>> m_ranRequests;
};

using Kind = RecordingDelegate::Kind;
