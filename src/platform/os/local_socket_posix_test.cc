// Unix-domain sockets: a line and a reply between listener and client with
// the peer's user id, the ways a line read ends, and the refusals of listen
// and connect.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/os/local_socket.h"
#include "platform/os/os_result_testing.h"
#include "platform/os/resident_process.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

class LocalSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listening = LocalListener::listen(path);
    ASSERT_TRUE(listening);
    listener = std::move(*listening);
  }
  // A client connected and the server's end of it.
  void connect_pair(LocalConnection& client, LocalConnection& server) {
    auto connected = local_connect(path);
    ASSERT_TRUE(connected);
    client = std::move(*connected);
    auto accepted = listener->accept(1000);
    ASSERT_TRUE(accepted);
    server = std::move(*accepted);
  }

  testing::TempDirectory temp;
  const std::string path = (temp / "socket").string();
  std::optional<LocalListener> listener;
};

TEST_F(LocalSocketTest, ALineGoesOverAndTheReplyComesBackWithThePeersUser) {
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);

  LocalConnection client, server;
  connect_pair(client, server);
  EXPECT_EQ(server.peer_uid(), own_user_id());
  EXPECT_EQ(client.peer_uid(), own_user_id());

  ASSERT_TRUE(client.send("ID\nrest", 1000));
  const LineRead line = server.receive_line(100, 1000);
  EXPECT_EQ(line.status, LineStatus::kLine);
  EXPECT_EQ(line.text, "ID");
  // Nothing after the line feed was taken.
  EXPECT_EQ(server.receive_line(100, 50).text, "rest");

  ASSERT_TRUE(server.send("answer\nmore\n", 1000));
  server.close();
  EXPECT_EQ(client.receive_all(100, 1000), "answer\nmore\n");
}

TEST_F(LocalSocketTest, ALineReadEndsOnLengthCloseAndTime) {
  {
    LocalConnection client, server;
    connect_pair(client, server);
    ASSERT_TRUE(client.send(std::string(20, 'x'), 1000));
    const LineRead line = server.receive_line(8, 1000);
    EXPECT_EQ(line.status, LineStatus::kTooLong);
    EXPECT_EQ(line.text, std::string(8, 'x'));
  }
  {
    LocalConnection client, server;
    connect_pair(client, server);
    ASSERT_TRUE(client.send("half", 1000));
    client.close();
    const LineRead line = server.receive_line(100, 1000);
    EXPECT_EQ(line.status, LineStatus::kClosed);
    EXPECT_EQ(line.text, "half");
  }
  {
    LocalConnection client, server;
    connect_pair(client, server);
    EXPECT_EQ(server.receive_line(100, 30).status, LineStatus::kTimeout);
    // A reply longer than allowed is refused whole.
    ASSERT_TRUE(server.send(std::string(300, 'y'), 1000));
    server.close();
    EXPECT_EQ(testing::error_number(client.receive_all(100, 1000)), EFBIG);
  }
  EXPECT_EQ(testing::error_number(listener->accept(10)), ETIMEDOUT);
}

TEST_F(LocalSocketTest, ListenAndConnectRefuseWhatTheyCannotUse) {
  EXPECT_EQ(testing::error_number(LocalListener::listen(path)), EADDRINUSE);
  EXPECT_EQ(testing::error_number(LocalListener::listen((temp / std::string(120, 'n')).string())),
            ENAMETOOLONG);

  EXPECT_EQ(testing::error_number(local_connect((temp / "none").string())), ENOENT);
  // The socket file of a listener that is gone.
  listener.reset();
  EXPECT_EQ(testing::error_number(local_connect(path)), ECONNREFUSED);
}

}  // namespace
}  // namespace platform
