/*
 * Checks how RPCPostRequest turns post values and files into a request body and its headers.
 * Entries are collected first, and buildPostBody then writes them once, either as URL-encoded
 * pairs or as form data, using the chosen text encoding. Most tests call that step directly
 * through BuiltRequest and compare the bytes without any network traffic. The test for missing
 * files runs a real queue instead, because that error is reported to a delegate.
 */
#include "RPCPostRequest.h"

#include "Network/HttpRequestQueue.h"
#include "Network/HttpRequestQueueDelegate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Foundation::Value;

namespace {

// Builds its body on demand, as the client does right before sending.
class BuiltRequest final : public RPCPostRequest {
public:
    BuiltRequest()
        : RPCPostRequest("http://127.0.0.1:9/transmission/rpc")
    {
    }
    // Builds and returns the body in one step. Calling it again is allowed and gives the first
    // result, as BodyIsBuiltOnce checks.
    const std::string& build()
    {
        buildPostBody();
        return postBody();
    }
};

class FailureDelegate final : public Network::HttpRequestQueueDelegate {
public:
    void requestFinished(Network::HttpRequest&) override { ++finished; }
    // Keeps the error itself, so a test can read it after the request has ended.
    void requestFailed(Network::HttpRequest& request) override { error = request.error(); }
    void queueFinished(Network::HttpRequestQueue&) override { }
    void authenticationNeededForRequest(Network::HttpRequest&) override { }

    int finished = 0;
    std::optional<Network::HttpError> error;
};

const std::string sessionGetCall = R"({"method":"session-get","arguments":null,"tag":200})";

TEST(RPCPostRequest, StartsUrlEncodedInUtf8)
{
    const auto request = RPCPostRequest::requestWithURL("http://127.0.0.1:9091/transmission/rpc");
    EXPECT_EQ(request->postFormat(), kPostFormatURLEncoded);
    EXPECT_EQ(request->stringEncoding(), StringEncoding::utf8);
    EXPECT_FALSE(request->postData());
    EXPECT_FALSE(request->fileData());
}

// A lone form-data value is written without boundary, part headers or key, which lets a JSON call
// travel as the plain body even though the header says multipart.
TEST(RPCPostRequest, OneFormDataValueIsTheWholeBody)
{
    BuiltRequest request;
    request.setPostFormat(kPostFormatFormData);
    request.addPostValue(Value(sessionGetCall), "");
    EXPECT_EQ(request.build(), sessionGetCall);
    EXPECT_EQ(request.requestHeader("Content-Type"), "multipart/form-data; charset=utf-8");
    EXPECT_EQ(request.requestHeader("Content-Length"), std::to_string(sessionGetCall.size()));
    EXPECT_EQ(request.requestMethod(), "POST");
}

TEST(RPCPostRequest, FormDataSeparatesValuesAndFilesWithoutOpeningOrClosingBoundary)
{
    BuiltRequest values;
    values.setPostFormat(kPostFormatFormData);
    values.addPostValue(Value("a"), "first");
    values.addPostValue(Value("b"), "second");
    const std::string twoValues = values.build();
    // The shortest possible result is 8 bytes: one for a, four for the line break and two dashes,
    // two for the closing line break and one for b.
    ASSERT_GE(twoValues.size(), 8u);
    ASSERT_EQ(twoValues.front(), 'a');
    ASSERT_EQ(twoValues.back(), 'b');
    // Dropping the first and last byte leaves exactly what was written between the two values.
    const std::string separator = twoValues.substr(1, twoValues.size() - 2);
    EXPECT_EQ(separator.substr(0, 4), "\r\n--");
    EXPECT_EQ(separator.substr(separator.size() - 2), "\r\n");
    // Searching from position 2 skips the opening line break, so the next one found must be the
    // one that ends the separator.
    EXPECT_EQ(separator.find("\r\n", 2), separator.size() - 2) << "the separator is one line";

    BuiltRequest withFile;
    withFile.setPostFormat(kPostFormatFormData);
    withFile.addPostValue(Value("a"), "first");
    withFile.addPostValue(Value("b"), "second");
    // The explicit length 3 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    withFile.addData(
        Value::data(std::string("\x00\x01z", 3)), Value("f.bin"), Value("x/y"), "file");
    // Reusing the separator from the first request also requires it to be the same for each
    // request. Files get a Content-Type line, but neither their key nor their name appears in the
    // body.
    EXPECT_EQ(withFile.build(),
        "a" + separator + "b" + separator + "Content-Type: x/y\r\n\r\n"
            + std::string("\x00\x01z", 3));
}

// The value comes before the key in addPostValue, while the body has the key first. Both are
// escaped: the space becomes %20, not a plus sign, and the ampersand %26, so it cannot be mistaken
// for a pair separator.
TEST(RPCPostRequest, UrlEncodedBodyJoinsEscapedPairs)
{
    BuiltRequest request;
    request.addPostValue(Value("x&y"), "a b");
    request.addPostValue(Value("d"), "c");
    EXPECT_EQ(request.build(), "a%20b=x%26y&c=d");
    EXPECT_EQ(
        request.requestHeader("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
}

// URL encoding cannot carry a file, so building changes the format itself. The body then begins
// with the bare value v instead of k=v.
TEST(RPCPostRequest, UrlEncodedWithAFileSwitchesToFormData)
{
    BuiltRequest request;
    request.addPostValue(Value("v"), "k");
    request.addData(Value::data("bytes"), "file");
    const std::string body = request.build();
    EXPECT_EQ(request.postFormat(), kPostFormatFormData);
    EXPECT_EQ(request.requestHeader("Content-Type"), "multipart/form-data; charset=utf-8");
    EXPECT_EQ(body.substr(0, 1), "v");
    EXPECT_TRUE(body.ends_with("Content-Type: application/octet-stream\r\n\r\nbytes")) << body;
}

// The empty entry comes first in one request and last in the other, so a stray separator at either
// end would show.
TEST(RPCPostRequest, EntriesWithoutAValueWriteNothing)
{
    BuiltRequest formData;
    formData.setPostFormat(kPostFormatFormData);
    formData.addPostValue(Value(), "nothing");
    formData.addPostValue(Value("only"), "k");
    EXPECT_EQ(formData.build(), "only");
    // The entry remains in the list and is skipped while writing.
    EXPECT_FALSE(formData.postData().at(0)["value"]);

    BuiltRequest urlEncoded;
    urlEncoded.addPostValue(Value("1"), "a");
    urlEncoded.addPostValue(Value(), "nothing");
    EXPECT_EQ(urlEncoded.build(), "a=1");
}

// Without entries the method stays GET; adding a value is what leads to POST in the tests above.
TEST(RPCPostRequest, NoEntriesMeansNoBodyAndNoContentType)
{
    BuiltRequest request;
    EXPECT_EQ(request.build(), "");
    EXPECT_EQ(request.requestHeader("Content-Type"), "");
    EXPECT_EQ(request.requestMethod(), "GET");
}

TEST(RPCPostRequest, BodyIsBuiltOnce)
{
    BuiltRequest request;
    request.setPostFormat(kPostFormatFormData);
    request.addPostValue(Value("first"), "");
    EXPECT_EQ(request.build(), "first");
    // Too late: the body already exists, so this entry is not sent.
    request.addPostValue(Value("later"), "");
    EXPECT_EQ(request.build(), "first");
}

TEST(RPCPostRequest, NumbersArePostedAsTheirDecimalText)
{
    BuiltRequest request;
    request.addPostValue(Value::integer(42), "n");
    request.addPostValue(Value::real(1.5), "r");
    EXPECT_EQ(request.build(), "n=42&r=1.5");
}

// Both dup entries are removed before the new one is appended, so the keys dup, other, dup become
// other, dup.
TEST(RPCPostRequest, SetPostValueReplacesEveryEntryOfItsKeyAtTheEnd)
{
    BuiltRequest request;
    request.addPostValue(Value("1"), "dup");
    request.addPostValue(Value("2"), "other");
    request.addPostValue(Value("3"), "dup");
    request.setPostValue(Value("4"), "dup");
    ASSERT_EQ(request.postData().count(), 2u);
    EXPECT_EQ(request.build(), "other=2&dup=4");
}

// addData fills in a file name and a content type when none are given, and setData replaces by key
// just as setPostValue does.
TEST(RPCPostRequest, DataEntriesGetTheirDefaults)
{
    RPCPostRequest request("http://127.0.0.1:9/");
    request.addData(Value::data("x"), "k");
    request.addFile(Value::data("y"), "bytes");
    const Value& data = request.fileData().at(0);
    EXPECT_EQ(data["fileName"], Value("file"));
    EXPECT_EQ(data["contentType"], Value("application/octet-stream"));
    EXPECT_EQ(data["key"], Value("k"));
    const Value& bytes = request.fileData().at(1);
    EXPECT_FALSE(bytes["fileName"]) << "bytes given to addFile get no defaults";
    EXPECT_FALSE(bytes["contentType"]);

    // The old k entry at position 0 is removed and the new one appended, so two entries remain and
    // the new one is at position 1.
    request.setData(Value::data("z"), "k");
    ASSERT_EQ(request.fileData().count(), 2u);
    EXPECT_EQ(request.fileData().at(1)["data"], Value::data("z"));
}

TEST(RPCPostRequest, FileEntriesTakeNameTypeAndContentsFromThePath)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sample.torrent");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("d4:infoe");
    // Closing writes out buffered bytes, so the request finds the complete file.
    file.close();

    BuiltRequest request;
    request.setFile(Value(path.toStdString()), "torrent");
    // Replaces the entry of the line before, as the key is the same, and the given name and type
    // take precedence over those derived from the path.
    request.setFile(Value(path.toStdString()), Value("given.torrent"), Value("a/b"), "torrent");
    ASSERT_EQ(request.fileData().count(), 1u);
    EXPECT_EQ(request.fileData().at(0)["fileName"], Value("given.torrent"));

    BuiltRequest defaults;
    defaults.addFile(Value(path.toStdString()), "torrent");
    const Value& entry = defaults.fileData().at(0);
    EXPECT_EQ(entry["fileName"], Value("sample.torrent"));
    EXPECT_EQ(entry["contentType"], Value("application/x-bittorrent"));
    // A single file has no separator before it; its type line, an empty line and the file's bytes
    // form the whole body.
    EXPECT_EQ(defaults.build(), "Content-Type: application/x-bittorrent\r\n\r\nd4:infoe");
}

// Adding a bad path does not fail at once. The error appears when the queue runs the request, and
// a folder counts as no file.
TEST(RPCPostRequest, MissingFileOrFolderFailsTheRequestWithCode6)
{
    QTemporaryDir folder;
    const std::string paths[]
        = { folder.filePath("missing.bin").toStdString(), folder.path().toStdString() };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Declared before the queue, which is given its address, so that it is destroyed after the
        // queue.
        FailureDelegate delegate;
        Network::HttpRequestQueue queue;
        queue.setDelegate(&delegate);
        auto request = RPCPostRequest::requestWithURL("http://127.0.0.1:9/");
        request->addFile(Value(path), "file");
        EXPECT_EQ(request->fileData().count(), 1u) << "the entry is added all the same";
        EXPECT_EQ(request->fileData().at(0)["contentType"], Value("application/octet-stream"));
        queue.addOperation(request);
        queue.go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.error.has_value(); }, 5000));
        EXPECT_EQ(delegate.error->code, 6);
        // The text naming the path shows that the file was the cause, not the connection.
        EXPECT_EQ(delegate.error->description, "No file exists at " + path);
        EXPECT_EQ(delegate.finished, 0);
    }
}

// The three marks are hyphen, dot and underscore; the tilde is escaped. Escaping works on the
// bytes of the chosen encoding and uses uppercase hex digits.
TEST(RPCPostRequest, EncodeUrlEscapesEverythingButLettersDigitsAndThreeMarks)
{
    struct Case {
        StringEncoding encoding;
        std::string text;
        std::string escaped;
    };
    // Text is passed in as UTF-8. The letter é is the two bytes C3 A9 there and gives %C3%A9, but
    // is the single byte E9 in Latin-1 and gives %E9. If a character does not exist in the
    // encoding, like é in ASCII or the euro sign in Latin-1, the result is an empty string.
    const Case cases[] = {
        { StringEncoding::utf8, "AZaz09-._", "AZaz09-._" },
        { StringEncoding::utf8, ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`",
            "%3A%2F%3F%23%5B%5D%40%21%24%20%26%27%28%29%2A%2B%2C%3B%3D%22%3C%3E%25%7B%7D%7C%5C%5E%"
            "7E%60" },
        { StringEncoding::utf8, "\xC3\xA9\n", "%C3%A9%0A" },
        { StringEncoding::isoLatin1, "\xC3\xA9", "%E9" },
        { StringEncoding::ascii, "\xC3\xA9", "" },
        { StringEncoding::isoLatin1, "\xE2\x82\xAC", "" },
        { StringEncoding::utf8, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RPCPostRequest request("http://127.0.0.1:9/");
        request.setStringEncoding(c.encoding);
        EXPECT_EQ(request.encodeURL(c.text), c.escaped);
    }
}

TEST(RPCPostRequest, BodyAndCharsetFollowTheTextEncoding)
{
    BuiltRequest request;
    request.setPostFormat(kPostFormatFormData);
    request.setStringEncoding(StringEncoding::isoLatin1);
    // Five bytes of UTF-8 go in and four of Latin-1 come out, because é shrinks from C3 A9 to E9.
    request.addPostValue(Value("caf\xC3\xA9"), "");
    EXPECT_EQ(request.build(), "caf\xE9");
    EXPECT_EQ(request.requestHeader("Content-Type"), "multipart/form-data; charset=iso-8859-1");
}

// The copy takes over address, format, encoding, method, credentials and headers along with the
// entries.
TEST(RPCPostRequest, CopyKeepsSettingsAndOwnsItsLists)
{
    RPCPostRequest original("http://127.0.0.1:9/rpc");
    original.setPostFormat(kPostFormatFormData);
    original.setStringEncoding(StringEncoding::isoLatin1);
    original.setRequestMethod("PUT");
    original.setUsername("u");
    original.setPassword("p");
    original.setKeepsCredentials(true);
    original.addRequestHeader("X-Transmission-Session-Id", "abc");
    original.addPostValue(Value("v"), "k");
    original.addData(Value::data("d"), "f");

    const auto copy = original.copy();
    EXPECT_EQ(copy->url(), original.url());
    EXPECT_EQ(copy->postFormat(), kPostFormatFormData);
    EXPECT_EQ(copy->stringEncoding(), StringEncoding::isoLatin1);
    EXPECT_EQ(copy->requestMethod(), "PUT");
    EXPECT_EQ(copy->username(), std::optional<std::string>("u"));
    EXPECT_EQ(copy->password(), std::optional<std::string>("p"));
    EXPECT_TRUE(copy->keepsCredentials());
    EXPECT_EQ(copy->requestHeader("X-Transmission-Session-Id"), "abc");
    EXPECT_EQ(copy->postData(), original.postData());
    EXPECT_EQ(copy->fileData(), original.fileData());

    // The lists were equal until now. Adding to the copy must leave the original with its one
    // entry, which a shared list would not.
    copy->addPostValue(Value("w"), "k2");
    EXPECT_EQ(original.postData().count(), 1u);
}

} // namespace
