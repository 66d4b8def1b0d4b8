/*
 * Checks WebRequest end to end against an HTTP server on the loopback interface, with no outside
 * network. The server answers in real time while the test steps engine frames; a request finishes
 * during a frame, so waiting means stepping frames and sleeping a little between them. A table
 * covers success and several kinds of failure, and separate tests cover binary bodies, textures,
 * TLS, abort and awaiting from a routine.
 */
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"
#include "engine/net/WebRequest.h"
#include "tests/testkit/TestWorld.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include "tests/testkit/LoopbackServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace engine
{
namespace
{

using namespace std::chrono_literals;

// A loopback server on a port the OS picks; stopped and joined when the test ends.
class LoopbackServer : public zk::testkit::LoopbackServer
{
public:
    LoopbackServer()
    {
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content("hello, city", "text/plain"); });
        server_.Get("/missing",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.status = 404;
                        res.set_content("no such page", "text/plain");
                    });
        server_.Get("/slow",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        std::this_thread::sleep_for(1500ms); // past the client's 1 s timeout
                        res.set_content("late", "text/plain");
                    });
        // The length is given because the body begins with a zero byte, which would otherwise end
        // the string at once.
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content(std::string("\x00\x01\x02\xff", 4), "application/octet-stream"); });
        server_.Get("/image",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        Texture2D t(3, 2);
                        const auto png = t.EncodeToPNG();
                        res.set_content(std::string(png.begin(), png.end()), "image/png");
                    });
        Start();
    }
};

// A loopback port that was free a moment ago and has no listener now.
int ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind lets the OS choose the port; getsockname then reads the
    // choice back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // Closed without listen ever being called, so a connection to the port is refused. Nothing
    // reserves it afterwards, which is why it is asked for right before use.
    close(fd);
    return ntohs(addr.sin_port);
}

class NetWebRequest : public zk::testkit::TestWorld
{
protected:
    // Steps frames (in real time too) until the request is done or 5 s have passed.
    void Await(const WebRequest& r)
    {
        // The limit is in real time because the server and the socket don't follow the engine's
        // clock. A failed assertion at the end leaves Await, not the test that called it.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!r.isDone() && std::chrono::steady_clock::now() < end)
        {
            StepFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(r.isDone()) << r.url();
    }

    LoopbackServer server;
};

struct Case
{
    // Becomes the test's suffix, and "Refused" also selects the URL built at run time.
    const char* name;
    const char* path; // on the loopback server; a full URL when it has "://"
    WebRequestResult result;
    long code;
    const char* error;
    const char* body;
};

class NetWebRequestTable : public NetWebRequest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(NetWebRequestTable, EndsWithTheResultOfTheExchange)
{
    const Case c = GetParam();
    std::string url = std::string(c.path).find("://") != std::string::npos ? c.path : server.Url(c.path);
    // The closed port is known only at run time, so the table cannot hold this URL.
    if (std::string(c.name) == "Refused")
    {
        url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    }
    WebRequest r = WebRequest::Get(url);
    // Shorter than the 1.5 s that /slow sleeps, so the Timeout case gives up before the reply.
    r.SetTimeout(1);
    r.SendWebRequest();
    EXPECT_FALSE(r.isDone()) << "completion is published by a frame, never inside the send";
    const auto start = std::chrono::steady_clock::now();
    Await(r);
    // Tighter than the 5 s in Await: the one-second timeout has to end the request, with two
    // seconds to spare.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(r.result(), c.result);
    EXPECT_EQ(r.responseCode(), c.code);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(r.downloadHandler().text(), c.body);
    // Progress reads 1 for failures as well, so it says "finished", not "succeeded".
    EXPECT_EQ(r.downloadProgress(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Net, NetWebRequestTable,
    ::testing::Values(
        Case{"GoodBody", "/text", WebRequestResult::Success, 200, "", "hello, city"},
        Case{"NotFound", "/missing", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "no such page"},
        Case{"Timeout", "/slow", WebRequestResult::ConnectionError, 0, "Request timeout", ""},
        Case{"Refused", "", WebRequestResult::ConnectionError, 0, "Cannot connect to destination host", ""},
        Case{"FileScheme", "file:///etc/hostname", WebRequestResult::ConnectionError, 0, "Unsupported protocol: file",
             ""},
        Case{"Malformed", "not a url", WebRequestResult::ConnectionError, 0, "Malformed URL", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetWebRequest, BytesKeepEveryOctet)
{
    WebRequest r = WebRequest::Get(server.Url("/bytes")).SendWebRequest();
    Await(r);
    EXPECT_EQ(r.downloadHandler().data(), (std::vector<uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(r.downloadedBytes(), 4u);
}

TEST_F(NetWebRequest, TextureRequestsGiveTheImageSizeOrADataError)
{
    WebRequest image = WebRequest::GetTexture(server.Url("/image")).SendWebRequest();
    WebRequest text = WebRequest::GetTexture(server.Url("/text")).SendWebRequest();
    Await(image);
    Await(text);
    ASSERT_EQ(image.result(), WebRequestResult::Success);
    ASSERT_NE(image.downloadHandler().texture(), nullptr);
    EXPECT_EQ(image.downloadHandler().texture()->width(), 3);
    EXPECT_EQ(image.downloadHandler().texture()->height(), 2);
    // The transfer itself worked; it is the decoding of plain text as an image that fails.
    EXPECT_EQ(text.result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(text.downloadHandler().texture(), nullptr);
    EXPECT_EQ(text.downloadHandler().text(), "hello, city"); // the body stays readable
}

TEST_F(NetWebRequest, HttpsAgainstAPlainServerFailsCleanly)
{
    std::string url = server.Url("/text");
    // Replaces the four letters "http" and keeps host and port, so a TLS handshake meets a server
    // that speaks plain HTTP.
    url.replace(0, 4, "https");
    WebRequest r = WebRequest::Get(url);
    r.SetTimeout(2);
    r.SendWebRequest();
    Await(r);
    EXPECT_EQ(r.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(r.error(), "Unable to complete SSL connection");
}

TEST_F(NetWebRequest, AbortEndsTheRequestAtTheNextFrame)
{
    // /slow stays silent for 1.5 s, so the request is still open when Abort is called one frame
    // later.
    WebRequest r = WebRequest::Get(server.Url("/slow")).SendWebRequest();
    StepFrames(1);
    r.Abort();
    StepFrames(1);
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(r.error(), "Request aborted");
}

TEST_F(NetWebRequest, ARoutineAwaitsTheRequest)
{
    class Downloader final : public Behaviour
    {
    public:
        std::string url, got;
        Routine Fetch()
        {
            // The request lives in the coroutine's frame, so it survives the suspension and its
            // body can be read afterwards.
            WebRequest r = WebRequest::Get(url).SendWebRequest();
            co_await WaitFor(r);
            got = r.downloadHandler().text();
        }
    };
    Downloader& d = Make("Downloader").AddComponent<Downloader>();
    d.url = server.Url("/text");
    d.StartRoutine(d.Fetch());
    const auto end = std::chrono::steady_clock::now() + 5s;
    // The routine resumes during frames, so the loop must step them; a filled "got" marks the end.
    while (d.got.empty() && std::chrono::steady_clock::now() < end)
    {
        StepFrames(1);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(d.got, "hello, city");
}

} // namespace
} // namespace engine
