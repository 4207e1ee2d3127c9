// Registration in the server list against a small HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeMatch.h"
#include "support/Loopback.h"
#include "ulk/IOService.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/ServerList.h"
#include "zorvan/net/Thread.h"

using namespace zorvan;
using nettest::Deadline;
using nettest::Machine;

namespace {

// Answers every GET with 200 after a pause and keeps the paths asked for.
class ListService {
public:
    // Port 0 lets the system pick a free port, which is read back below. The thread starts in the
    // constructor body, when the lock and the path list, though declared after the thread, already
    // exist.
    explicit ListService(int replyDelayMs)
        : acceptor_(ulk::getIOService(), boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          delayMs_(replyDelayMs), stop_(false) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: stop_ is set before the connection is opened, so the accept it wakes sees
    // the flag and leaves the loop. Without that connection an idle accept would block and join
    // would not return.
    ~ListService() {
        stop_ = true;
        Connection::open("127.0.0.1", std::to_string(port_));  // wakes the accept
        thread_.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, since the serving thread may append at the same time.
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> guard(lock_);
        return paths_;
    }
    // Waits until n requests came.
    bool waitFor(size_t n) {
        Deadline d;
        while (paths().size() < n && !d.passed()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return paths().size() >= n;
    }

private:
    // Serves one connection at a time, on the service's own thread. A path is recorded before the
    // pause, so waitFor can return while the client is still waiting for its reply.
    void serve() {
        while (!stop_) {
            boost::asio::ip::tcp::socket socket(ulk::getIOService());
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stop_) break;
            Connection c(std::move(socket));
            // Bounds the wait for a client that connects but sends nothing, which would otherwise
            // hold up later clients and the destructor's join.
            c.setReadTimeout(2000);
            std::string line, request;
            if (!c.readLine(request, 4096)) continue;
            // Drops the header lines. The blank line that ends them still has its carriage return
            // here.
            while (c.readLine(line, 4096) && line != "\r") {
            }
            // "GET <path> HTTP/1.1\r"
            const size_t a = request.find(' '), b = request.rfind(' ');
            {
                std::lock_guard<std::mutex> guard(lock_);
                // For "GET /x HTTP/1.1" a is 3 and b is 6, so two characters from position 4 are
                // kept: "/x".
                paths_.push_back(request.substr(a + 1, b - a - 1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            // The client may be gone after the pause. An exception leaving this function would end
            // the whole test program.
            try {
                c.writeAll(reply.data(), reply.size());
            } catch (const std::exception&) {
            }
        }
    }

    boost::asio::ip::tcp::acceptor acceptor_;
    uint16_t port_;
    int delayMs_;
    std::atomic<bool> stop_;
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::string> paths_;
};

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.name = "a b&c";
        machine.activate();
        nettest::services().port = 10040;
    }
    // A test's ListService is a local of the test body, so it has already stopped when this runs.
    void TearDown() override {
        resetServerAppender();
        resetInputServer();
        nettest::services().serverListHost.clear();
        nettest::services().active = nullptr;
        resetInputClient();
    }
    Machine machine;
};

TEST(ServerListPath, NameIsPercentEncodedAndTheCommentPutInAsItIs) {
    EXPECT_EQ("a%20b%26c", percentEncode("a b&c"));
    // Letters, digits and -_.~ stay. Every other byte here becomes % and two upper case hex
    // digits, so the one three-byte UTF-8 character gives three groups.
    EXPECT_EQ("Az09-_.~%2F%25%E3%81%82", percentEncode("Az09-_.~/%\xE3\x81\x82"));
    EXPECT_EQ("/zorvan/server/add&port=10040&name=a%20b%26c&comment=wave+3", makeAddPath(10040, "a b&c", "wave+3"));
}

TEST_F(ServerListTest, OnlyTheFirstCommentIsSentWhileItsRequestRuns) {
    // The 300 ms pause keeps the first request open while the second registration is made.
    ListService service(300);
    nettest::services().serverListHost = service.host();
    setInputServer(std::make_shared<InputServer>(0));  // hosting; never started
    registerServer("1players");
    registerServer("2players");  // the first request is still running
    ASSERT_TRUE(service.waitFor(1));
    // Joining waits until the first request is over. The list compared next then shows that the
    // second comment was dropped, not queued behind the first.
    getServerAppender()->join();
    EXPECT_EQ(std::vector<std::string>{"/zorvan/server/add&port=10040&name=a%20b%26c&comment=1players"},
              service.paths());
    registerServer("3players");  // the first has finished: a new one goes out
    ASSERT_TRUE(service.waitFor(2));
    EXPECT_EQ("/zorvan/server/add&port=10040&name=a%20b%26c&comment=3players", service.paths()[1]);
}

TEST_F(ServerListTest, NothingIsSentWithoutHosting) {
    ListService service(0);
    nettest::services().serverListHost = service.host();
    registerServer("1players");
    EXPECT_FALSE(getServerAppender());
    // Gives a request sent by mistake time to arrive before the list is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(service.paths().empty());
}

// The service answers after 1500 ms but the reset must return within 1000, so the delete request
// has to run on a thread that is left behind and joined later. It is sent although this server was
// never registered.
TEST_F(ServerListTest, StoppingTheServerDeletesTheEntryWithoutWaitingForTheService) {
    ListService service(1500);  // a slow service
    nettest::services().serverListHost = service.host();
    auto server = std::make_shared<InputServer>(0);
    server->start();
    const auto before = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    ASSERT_TRUE(service.waitFor(1));
    EXPECT_EQ(std::vector<std::string>{"/zorvan/server/del"}, service.paths());
    // The program's end still waits for it: nothing outlives the services.
    joinAbandonedThreads();
    EXPECT_EQ(0u, getAbandonedThreadCount());
}

TEST_F(ServerListTest, HostsOwnClientRegistersThePlayerCount) {
    ListService service(0);
    nettest::services().serverListHost = service.host();
    auto server = std::make_shared<InputServer>(0);
    server->start();
    setInputServer(server);
    auto ip = std::make_shared<InputClientIP>();
    machine.client = ip;
    machine.activate();
    ip->connect("127.0.0.1", std::to_string(server->getPort()));
    ip->start();  // its own ENTRY makes its session and registers
    ASSERT_TRUE(service.waitFor(1));
    EXPECT_EQ("/zorvan/server/add&port=10040&name=a%20b%26c&comment=1players", service.paths()[0]);
    // The client's references go first. The server is held both by the local pointer and by
    // setInputServer, so the delete goes out only once both are released, and it must arrive
    // second, after the add.
    ip.reset();
    machine.client.reset();
    resetInputClient();
    resetServerAppender();
    server.reset();
    resetInputServer();
    ASSERT_TRUE(service.waitFor(2));
    EXPECT_EQ("/zorvan/server/del", service.paths()[1]);
}

}  // namespace
