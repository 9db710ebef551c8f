// Downloads against a small HTTP server this test runs on the loopback address. The transfer is real,
// so these cases wait in real time (bounded) for the worker thread, stepping frames meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Node.h"
#include "engine/platform/Network.h"
#include "engine/render/Texture.h"
#include "game/framework/FileLib.h"
#include "tests/support/TestWorld.h"

using Veko::Common::FileLib;
using Veko::Common::InternetManager;

namespace {

// Serves GET /hello (a short text), /big (256 KiB), /picture.png (a 4 x 3 PNG), anything else 404; one
// connection at a time.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port. getsockname below reads it back, and Url needs
        // it.
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last, when the socket listens and port_ is known. A client that
        // connects before the first accept waits in the backlog.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Shutting the socket down wakes the accept that Serve is blocked in, and its failure ends
        // the thread. Closing alone can leave it blocked, and join would then wait forever.
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static std::string Big() { return std::string(256 * 1024, 'v'); }
    static const std::string& Picture() {
        static const std::string png = [] {
            auto bytes =
                Engine::Texture::Create(4, 3, "Served")->EncodePng().value_or(std::vector<uint8_t>());
            return std::string(bytes.begin(), bytes.end());
        }();
        return png;
    }

private:
    void Serve() {
        for (;;) {
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[1024];
            // The header can arrive in several reads, so the blank line that ends it is looked for
            // in all the text so far, even if it was split between two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string status = "200 OK", body;
            // rfind at position 0 tests for a prefix. The space after the path is part of it, so
            // "GET /hello2 " does not match and gets the 404.
            if (request.rfind("GET /hello ", 0) == 0) {
                body = "hello, world";
            } else if (request.rfind("GET /picture.png ", 0) == 0) {
                body = Picture();
            } else if (request.rfind("GET /big ", 0) == 0) {
                body = Big();
            } else {
                status = "404 Not Found";
                body = "no such page";
            }
            std::string response = "HTTP/1.1 " + status +
                                   "\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + body;
            // write may take less than it is given, so each round goes on from the bytes already
            // sent.
            for (size_t sent = 0; sent < response.size();) {
                ssize_t n = write(client, response.data() + sent, response.size() - sent);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class DownloadTest : public Testing::TestWorld {
protected:
    // The component does nothing itself: it is the owner each download is tied to, and once its
    // node is destroyed the callback must not come.
    void SetUp() override { host = Engine::Node::Create("Host")->AddComponent<Probe>(); }
    // Steps frames until `done` or 10 s of real time.
    void RunUntil(const bool& done) {
        // The limit is real time, not the world's clock, since the transfer runs on another
        // thread. `done` is a reference, so a callback run during Step ends the loop. On a timeout
        // this just returns, and the caller has to check `done`.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    struct Probe : Engine::Component {};
    Probe* host = nullptr;
    LoopbackServer server;
    // Built before the server thread can ask for it.
    const std::string& picture = LoopbackServer::Picture();
};

}  // namespace

TEST_F(DownloadTest, TextArrivesOnTheMainThreadWithProgressOnTheWay) {
    bool done = false, ok = false;
    std::string body;
    std::vector<float> progress;
    const auto mainThread = std::this_thread::get_id();
    FileLib::DownloadText(
        host, server.Url("/big"),
        [&](bool success, std::string text) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            done = true;
            ok = success;
            body = std::move(text);
        },
        [&](float p) { progress.push_back(p); });
    RunUntil(done);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_EQ(body, LoopbackServer::Big());
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass, so the progress may stand still but not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(DownloadTest, AFailedRequestLogsAndCompletesWithFalse) {
    // ok and body start with values the callback must change, so one that left them alone would
    // fail the checks.
    bool done = false, ok = true;
    std::string body = "unset";
    FileLib::DownloadText(host, server.Url("/missing"), [&](bool success, std::string text) {
        done = true;
        ok = success;
        body = text;
    });
    RunUntil(done);
    ASSERT_TRUE(done);
    EXPECT_FALSE(ok);
    // The server sends "no such page" with the 404, but the caller gets an empty text, not the
    // error page.
    EXPECT_EQ(body, "");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Error: HTTP 404"), 1);
}

TEST_F(DownloadTest, AVideoIsSavedInsideTheDataDirectoryOnly) {
    bool done = false, ok = false;
    std::string path;
    FileLib::DownloadAndSaveVideo(host, server.Url("/hello"), "videos/intro.mp4",
                                  [&](bool success, std::string p) {
                                      done = true;
                                      ok = success;
                                      path = p;
                                  });
    RunUntil(done);
    ASSERT_TRUE(ok);
    EXPECT_EQ(path, (DataDir() / "videos/intro.mp4").string());
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello, world");

    // The variables still hold the first download's results. With done reset, the check below
    // proves that this call completed; ok and path must be overwritten to pass.
    done = false;
    FileLib::DownloadAndSaveVideo(host, server.Url("/hello"), "../escape.mp4",
                                  [&](bool success, std::string p) {
                                      done = true;
                                      ok = success;
                                      path = p;
                                  });
    // No frame is stepped before this check, so the refusal has to call back before
    // DownloadAndSaveVideo returns.
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, "");
}

TEST_F(DownloadTest, ADownloadWhoseHostDiesEndsWithoutCompleting) {
    bool called = false;
    FileLib::DownloadText(host, server.Url("/big"), [&](bool, std::string) { called = true; });
    // The host goes before any frame is stepped after the request. No callback is due that could
    // be waited for, so a fixed number of frames gives a wrong one its chance.
    Engine::Destroy(host->GetNode());
    RunFrames(200);
    EXPECT_FALSE(called);
}

TEST_F(DownloadTest, WaitInternetFollowsTheReachabilityOverride) {
    Engine::Network::SetReachabilityOverride(false);
    bool online = false;
    InternetManager::WaitInternet(host, [&] { online = true; });
    RunFrames(3);
    EXPECT_FALSE(online);
    Engine::Network::SetReachabilityOverride(true);
    // A single frame has to be enough, so the wait must look at the reachability again every
    // frame, not at longer intervals.
    RunFrames(1);
    EXPECT_TRUE(online);
    EXPECT_TRUE(InternetManager::IsInternetAvailable());
}

TEST_F(DownloadTest, ATextureArrivesAsAPictureAndANonImageFails) {
    struct Case {
        const char* path;
        bool ok;
    };
    for (const Case c : {Case{"/picture.png", true}, Case{"/hello", false}, Case{"/missing", false}}) {
        // ok starts as the opposite of what the case expects, true for /hello, so only the
        // callback can make it match.
        bool done = false, ok = !c.ok;
        Engine::SpritePtr sprite;
        FileLib::DownloadTexture(host, server.Url(c.path), [&](bool success, Engine::SpritePtr s) {
            done = true;
            ok = success;
            sprite = std::move(s);
        });
        RunUntil(done);
        ASSERT_TRUE(done) << c.path;
        EXPECT_EQ(ok, c.ok) << c.path;
        EXPECT_EQ(sprite != nullptr, c.ok) << c.path;
        if (sprite) {
            EXPECT_EQ(sprite->PixelSize(), (Engine::Vec2{4, 3}));
            EXPECT_EQ(sprite->pivot, (Engine::Vec2{0, 0}));
        }
    }
    // Each failing path logs its own error once: /hello arrives with status 200 but is not an
    // image, while /missing fails on its status. The picture adds to neither count.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Error: the download is not an image"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Error: HTTP 404"), 1);
}
