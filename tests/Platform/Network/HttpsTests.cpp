/*
 * Runs requests against a local TLS server to check when its certificate is accepted. The
 * certificates are made once for the suite, while each test starts from the default SSL
 * configuration, in which the test authority is unknown, and adds the authority only if it needs
 * it. That configuration is shared by the whole process, so it is put back after each test.
 */
#include "NetworkTest.h"
#include "TestCertificates.h"

#include <QSslConfiguration>

using Network::HttpError;

namespace {

class HttpsTest : public NetworkTest {
protected:
    // Shared by the suite because making the certificates starts the openssl tool several times.
    static void SetUpTestSuite() { certificates = new TestCertificates; }
    static void TearDownTestSuite() { delete std::exchange(certificates, nullptr); }

    void SetUp() override
    {
        // Stops the test here if openssl failed, rather than letting it fail later with a
        // misleading SSL error.
        ASSERT_TRUE(certificates->isValid());
        server.setTlsIdentity(certificates->server(), certificates->serverKey());
        server.setResponder([](const ReceivedRequest&) {
            return ScriptedResponse { 200, {}, "secure" };
        });
        NetworkTest::SetUp();
    }

    void TearDown() override { QSslConfiguration::setDefaultConfiguration(m_originalDefault); }

    void trustTestAuthority()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificates->authority());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    static TestCertificates* certificates;
    // Copied while the fixture is constructed, before a test body can change the default.
    const QSslConfiguration m_originalDefault = QSslConfiguration::defaultConfiguration();
};

TestCertificates* HttpsTest::certificates = nullptr;

TEST_F(HttpsTest, TrustedCertificateIsAccepted)
{
    trustTestAuthority();
    auto request = makeRequest("/rpc", "{}");
    run(request);
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->responseString(), "secure");
    EXPECT_EQ(server.receivedRequests().size(), 1u);
}

TEST_F(HttpsTest, UntrustedCertificateFailsWithTheSslMessage)
{
    auto request = makeRequest("/rpc", "{}");
    run(request);
    EXPECT_EQ(request->error(), HttpError::sslFailure());
    // The handshake fails before any HTTP is sent, so the server must not have seen a request.
    EXPECT_TRUE(server.receivedRequests().empty());
}

TEST_F(HttpsTest, CertificateForAnotherHostFails)
{
    trustTestAuthority();
    // The certificate names only 127.0.0.1. With its authority trusted, the host name localhost is
    // the one thing left to refuse.
    auto request = std::make_shared<BodyRequest>(
        QStringLiteral("https://localhost:%1/rpc").arg(server.serverPort()).toStdString(), "{}");
    run(request);
    EXPECT_EQ(request->error(), HttpError::sslFailure());
}

TEST_F(HttpsTest, ValidationSwitchedOffAcceptsAnyCertificate)
{
    auto request = makeRequest("/rpc", "{}");
    // The authority is left untrusted on purpose, so only this switch can make the request
    // succeed.
    request->setValidatesSecureCertificate(false);
    run(request);
    EXPECT_FALSE(request->error());
    EXPECT_EQ(request->responseString(), "secure");
}

} // namespace
