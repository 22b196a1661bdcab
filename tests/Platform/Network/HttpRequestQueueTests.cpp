#include "NetworkTest.h"

using Network::HttpError;

namespace {

class HttpRequestQueueTest : public NetworkTest {
protected:
    static ScriptedResponse withDelivery(ScriptedResponse::Delivery delivery)
    {
        ScriptedResponse response;
        response.delivery = delivery;
        return response;
    }

    std::shared_ptr<BodyRequest> unreachableRequest() const
    {
        return std::make_shared<BodyRequest>(
            "http://127.0.0.1:" + std::to_string(closedPort()) + "/rpc", "{}");
    }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> result;
        for (const auto& event : delegate.events)
            result.push_back(event.kind);
        return result;
    }
};

TEST_F(HttpRequestQueueTest, RunsAtMostTheMaximumAtATime)
{
    for (const int maximum : { 4, 2 }) {
        delegate.events.clear();
        queue->setMaxConcurrentOperationCount(maximum);
        server.setResponder(
            [](const ReceivedRequest&) { return withDelivery(ScriptedResponse::Delivery::Held); });
        const size_t before = server.receivedRequests().size();
        for (int i = 0; i < 6; ++i)
            queue->addOperation(makeRequest());
        queue->go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() == maximum; }, 3000));
        QTest::qWait(200);
        EXPECT_EQ(server.unansweredCount(), maximum);
        EXPECT_EQ(queue->requestsCount(), 6);

        while (delegate.count(Kind::Finished) < 6) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() > 0; }, 3000));
            EXPECT_LE(server.unansweredCount(), maximum);
            server.releaseHeldResponses();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return server.unansweredCount() > 0 || delegate.count(Kind::Finished) == 6; },
                3000));
        }
        ASSERT_TRUE(delegate.waitForQueueFinished());
        EXPECT_EQ(server.receivedRequests().size() - before, 6u);
        EXPECT_EQ(delegate.count(Kind::QueueFinished), 1);
        EXPECT_EQ(delegate.events.back().kind, Kind::QueueFinished);
    }
}

TEST_F(HttpRequestQueueTest, HoldsRequestsUntilGoThenTakesNewOnesAtOnce)
{
    server.setResponder([](const ReceivedRequest&) { return ScriptedResponse {}; });
    auto first = makeRequest();
    queue->addOperation(first);
    QTest::qWait(200);
    EXPECT_TRUE(server.receivedRequests().empty());
    EXPECT_TRUE(delegate.events.empty());

    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*first); }, 3000));
    auto later = makeRequest();
    queue->addOperation(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasEnded(*later); }, 3000));
    EXPECT_EQ(server.receivedRequests().size(), 2u);
}

TEST_F(HttpRequestQueueTest, FirstFailureCancelsTheOthersWhenAsked)
{
    for (const bool cancels : { true, false }) {
        auto local = std::make_unique<Network::HttpRequestQueue>();
        RecordingDelegate recorder;
        local->setDelegate(&recorder);
        local->setShouldCancelAllRequestsOnFailure(cancels);
        local->setMaxConcurrentOperationCount(2);
        server.setResponder(
            [](const ReceivedRequest&) { return withDelivery(ScriptedResponse::Delivery::Held); });

        auto running = makeRequest();
        local->addOperation(running);
        local->go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() > 0; }, 3000));
        auto failing = unreachableRequest();
        auto waiting = makeRequest();
        local->addOperation(failing);
        local->addOperation(waiting);
        if (!cancels) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() == 2; }, 3000));
            server.releaseHeldResponses();
        }
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return recorder.count(Kind::QueueFinished) == 1; }, 5000));
        QTest::qWait(100);

        ASSERT_EQ(recorder.events.size(), 4u);
        EXPECT_EQ(recorder.events[0].request, failing.get());
        EXPECT_EQ(failing->error(), HttpError::connectionFailure());
        if (cancels) {
            EXPECT_EQ(recorder.events[1].kind, Kind::Failed);
            EXPECT_EQ(recorder.events[2].kind, Kind::Failed);
            EXPECT_EQ(running->error(), HttpError::cancelled());
            EXPECT_EQ(waiting->error(), HttpError::cancelled());
        } else {
            EXPECT_EQ(recorder.events[1].kind, Kind::Finished);
            EXPECT_EQ(recorder.events[2].kind, Kind::Finished);
            EXPECT_FALSE(running->error());
            EXPECT_FALSE(waiting->error());
        }
        EXPECT_EQ(recorder.events[3].kind, Kind::QueueFinished);
        EXPECT_FALSE(recorder.reentered);
        server.releaseHeldResponses();
    }
}

TEST_F(HttpRequestQueueTest, CancelAllFailsEveryOutstandingRequestOnce)
{
    queue->setMaxConcurrentOperationCount(1);
    server.enqueue(withDelivery(ScriptedResponse::Delivery::Never));
    auto running = makeRequest();
    auto waiting = makeRequest();
    queue->addOperation(running);
    queue->addOperation(waiting);
    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() == 1; }, 3000));

    queue->cancelAllOperations();
    EXPECT_EQ(queue->requestsCount(), 0);
    ASSERT_TRUE(delegate.waitForQueueFinished());
    QTest::qWait(100);
    EXPECT_EQ(kinds(), (std::vector { Kind::Failed, Kind::Failed, Kind::QueueFinished }));
    EXPECT_EQ(running->error(), HttpError::cancelled());
    EXPECT_EQ(waiting->error(), HttpError::cancelled());
    EXPECT_EQ(server.receivedRequests().size(), 1u);
}

TEST_F(HttpRequestQueueTest, QueueFinishedComesOnceAfterTheLastRequestOfARun)
{
    server.setResponder([](const ReceivedRequest&) { return ScriptedResponse {}; });
    // A delegate that adds a request from inside its callback, as a resend does, extends the run.
    bool added = false;
    delegate.onEnded = [&](Kind, Network::HttpRequest&) {
        if (!std::exchange(added, true)) {
            queue->addOperation(makeRequest());
            queue->go();
        }
    };
    for (int i = 0; i < 3; ++i)
        queue->addOperation(makeRequest());
    queue->go();
    ASSERT_TRUE(delegate.waitForQueueFinished());
    QTest::qWait(100);
    EXPECT_EQ(kinds(),
        (std::vector {
            Kind::Finished, Kind::Finished, Kind::Finished, Kind::Finished, Kind::QueueFinished }));

    run(makeRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count(Kind::QueueFinished) == 2; }, 3000));
}

TEST_F(HttpRequestQueueTest, CallbacksWithoutADelegateAreDropped)
{
    server.setResponder([](const ReceivedRequest&) { return ScriptedResponse {}; });
    queue->setDelegate(nullptr);
    auto dropped = makeRequest();
    queue->addOperation(dropped);
    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped->isFinished(); }, 3000));
    QTest::qWait(100);
    queue->setDelegate(&delegate);
    QTest::qWait(100);
    EXPECT_TRUE(delegate.events.empty());

    auto delivered = makeRequest();
    run(delivered);
    EXPECT_EQ(delegate.events.front().request, delivered.get());
}

TEST_F(HttpRequestQueueTest, DestroyingTheQueueSilencesEverythingOutstanding)
{
    server.enqueue(withDelivery(ScriptedResponse::Delivery::Held));
    server.enqueue(withDelivery(ScriptedResponse::Delivery::Never));
    auto kept = makeRequest();
    std::weak_ptr<Network::HttpRequest> released;
    queue->addOperation(kept);
    {
        auto onlyInQueue = makeRequest();
        released = onlyInQueue;
        queue->addOperation(std::move(onlyInQueue));
    }
    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.unansweredCount() == 2; }, 3000));
    // Fails inside addOperation: its callback is already posted to the event loop.
    auto failedAtOnce = makeRequest();
    failedAtOnce->failWith(6, "No file exists at /nowhere");
    queue->addOperation(failedAtOnce);
    ASSERT_TRUE(failedAtOnce->isFinished());

    queue.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_EQ(kept->error(), HttpError::cancelled());
    server.releaseHeldResponses();
    QTest::qWait(300);
    kept.reset();
    QTest::qWait(100);
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(HttpRequestQueueTest, QueueDestroyedInsideItsCallbackDeliversNothingMore)
{
    delegate.onEnded = [&](Kind, Network::HttpRequest&) { queue.reset(); };
    auto first = std::make_shared<BodyRequest>("not a url", "");
    auto second = std::make_shared<BodyRequest>("http://", "");
    queue->addOperation(first);
    queue->addOperation(second);
    queue->go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue; }, 3000));
    QTest::qWait(200);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events.front().request, first.get());
}

TEST_F(HttpRequestQueueTest, ARequestRunsOnce)
{
    auto request = makeRequest();
    queue->addOperation(request);
    EXPECT_THROW(queue->addOperation(request), std::logic_error);
    EXPECT_THROW(queue->addOperation(nullptr), std::logic_error);
}

} // namespace
