// zilt-cmd and network printers (socket://HOST[:PORT]): printing, status and
// version through a loopback printer that records and answers, and the
// errors of a refused or silent connection.
#include "run_cmd.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace cmdtest {
namespace {

// Maps each request to its reply. In the DLE EOT replies, 0x12 has just the two fixed bits set, so
// no condition is reported. The version reply is given its length, 13, to keep the final zero
// byte, which a plain C string would lose.
const reply_map ONLINE = {{zt::hex_bytes("10 04 01"), zt::hex_bytes("12")}, {zt::hex_bytes("10 04 02"), zt::hex_bytes("12")},
                          {zt::hex_bytes("10 04 04"), zt::hex_bytes("12")}, {zt::hex_bytes("1D 72 01"), zt::hex_bytes("00")},
                          {zt::hex_bytes("1D 49 41"), std::string("_1.20.3 ZILT\0", 13)}};

TEST(Network, PrintsStatusAndVersion)
{
    network_printer printer(ONLINE);
    run_result print = run_cmd({"--device", printer.uri(), "init", "drawer", "0", "cut"});
    EXPECT_EQ(print.status, 0) << print.err;
    // The three commands give 2 + 5 + 3 = 10 bytes, the number waited for.
    EXPECT_EQ(zt::to_hex(printer.received(10, 5000)), zt::to_hex(zt::hex_bytes("1B 40 1B 70 00 50 50 1D 56 00")));

    run_result status = run_cmd({"status", "--device", printer.uri(), "--json"});
    EXPECT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(status.out, "{\"online\":true,\"cover_open\":false,\"paper_near_end\":false,\"paper_end\":false}\n");

    run_result version = run_cmd({"version", "--device", printer.uri()});
    EXPECT_EQ(version.status, 0) << version.err;
    // The tool prints what stands between the leading underscore and the space.
    EXPECT_EQ(version.out, "1.20.3\n");
}

// A loopback port that nobody listens on.
int closed_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the system choose a free port, and getsockname then reads which one. Without a
    // call to listen, connections to it are refused.
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

TEST(Network, RefusedSilentAndMalformedDevices)
{
    std::string refused = "socket://127.0.0.1:" + std::to_string(closed_port());
    // Printing and status must both report the refusal in the same words.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--device", refused, "init"},
                                                 std::vector<std::string>{"status", "--device", refused}}) {
        run_result r = run_cmd(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zilt-cmd: " + refused + ": Connection refused\n");
    }
    // A printer that takes the connection but never answers.
    network_printer mute({});
    run_result r = run_cmd({"status", "--device", mute.uri(), "--timeout", "300"});
    // Silence has its own exit status, 3, apart from the 1 of a connection that fails outright.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("did not answer the printer status (DLE EOT 1) request within 300 ms"), std::string::npos) << r.err;
    // In turn: no host, port 0, a port above 65535, and a bracket that is not closed.
    for (const char *bad : {"socket://", "socket://127.0.0.1:0", "socket://127.0.0.1:99999", "socket://[::1"}) {
        run_result m = run_cmd({"--device", bad, "init"});
        EXPECT_EQ(m.status, 1) << bad;
        EXPECT_NE(m.err.find("Invalid argument"), std::string::npos) << m.err;
    }
}

TEST(Network, ConnectionThatIsNeverTakenTimesOut)
{
    // A listener whose queue is full drops new connection requests unanswered.
    int l = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(l, 0), 0);
    getsockname(l, reinterpret_cast<sockaddr *>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so that connect returns at once even when the queue has no room. Its
        // result is ignored, as some of these connections are meant to stay pending.
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(f, reinterpret_cast<sockaddr *>(&a), sizeof a);
        fillers.push_back(f);
    }
    // Gives the fillers time to take their places before the tool tries to connect.
    usleep(100000);
    std::string uri = "socket://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    run_result r = run_cmd({"status", "--device", uri, "--timeout", "400"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "zilt-cmd: " + uri + ": the printer did not answer the connection within 400 ms\n");
    // The system's own limit for connecting is normally far longer, so a quick end shows that
    // --timeout also covers this step.
    EXPECT_LT(r.ms, 5000);
    // The fillers have to stay open until the run is over, since they are what keeps the queue
    // full.
    for (int f : fillers)
        close(f);
    close(l);
}

} // namespace
} // namespace cmdtest
