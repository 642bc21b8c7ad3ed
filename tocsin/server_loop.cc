// The alarm server's loop: every connection is served at once, each read
// and write taken as far as it goes without waiting, each connection with a
// deadline of its own (a peer that sends nothing is answered "incomplete"
// when its time is up, and holds nobody up meanwhile); between events the
// loop sleeps until the next alarm is due.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/alarm_socket.h"
#include "platform/os/ready_wait.h"
#include "tocsin/protocol.h"
#include "tocsin/server.h"

namespace tocsin {
namespace {

using Steady = std::chrono::steady_clock;

// A connection being served: its request as far as it came, then its reply
// as far as it went.
struct Client {
  platform::LocalConnection connection;
  std::optional<std::uint32_t> peer;
  Steady::time_point deadline;
  std::string request;
  std::optional<std::string> reply;  // set once the request is answered
  std::size_t sent = 0;
  bool done = false;
};

// Milliseconds from now to the moment, at least 0.
int ms_until(Steady::time_point moment) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Steady::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT32_MAX));
}

}  // namespace

void AlarmServer::run(platform::LocalListener& listener, const std::function<bool()>& stop,
                      int max_wait_ms, platform::WakeTimer* timer) {
  std::vector<Client> clients;
  platform::ReadyWait wait;

  // Reads what came of the request and answers it once it is whole (or
  // cannot be); then sends what the connection takes of the reply.
  auto progress = [&](Client& client) {
    if (!client.reply) {
      const std::size_t room = platform::kAlarmRequestMaxBytes - client.request.size();
      const platform::LineRead line = client.connection.receive_line(room, 0);
      client.request += line.text;
      switch (line.status) {
        case platform::LineStatus::kLine: client.reply = answer(client.request, client.peer); break;
        case platform::LineStatus::kTooLong:
          log_.line("refused a request that is too long");
          client.reply = refusal_reply("the request is too long");
          break;
        case platform::LineStatus::kTimeout:
          if (Steady::now() < client.deadline) return;
          [[fallthrough]];
        default:
          log_.line("refused an incomplete request");
          client.reply = refusal_reply("the request is incomplete");
          break;
      }
    }
    const std::string_view rest = std::string_view(*client.reply).substr(client.sent);
    const auto sent = client.connection.send_available(rest);
    if (sent) client.sent += *sent;
    if (!sent || client.sent == client.reply->size() || Steady::now() >= client.deadline) {
      client.done = true;
    }
  };

  while (!stop()) {
    ring_due();
    const std::optional<std::int64_t> due = book_.next_moment();
    int wait_ms = max_wait_ms;
    auto shorten = [&](int ms) {
      if (wait_ms < 0 || ms < wait_ms) wait_ms = ms;
    };
    if (due) {
      const std::int64_t seconds = std::max<std::int64_t>(0, *due - clock_.now());
      shorten(static_cast<int>(std::min<std::int64_t>(seconds * 1000, INT32_MAX)));
    }
    for (const Client& client : clients) shorten(ms_until(client.deadline));
    if (timer != nullptr) (void)timer->arm_at(due);

    wait.clear();
    const std::size_t no_slot = SIZE_MAX;
    const std::size_t listening = clients.size() < kConnectionsMax ? wait.add(listener) : no_slot;
    const std::size_t timer_slot = timer != nullptr ? wait.add(*timer) : no_slot;
    if (timer != nullptr) wait.add_stop_signals();
    std::vector<std::size_t> slots;
    slots.reserve(clients.size());
    for (const Client& client : clients) {
      slots.push_back(wait.add(client.connection, client.reply.has_value()));
    }
    wait.wait(wait_ms);
    if (timer_slot != no_slot && wait.ready(timer_slot)) timer->take();

    for (std::size_t i = 0; i < clients.size(); ++i) {
      if (wait.ready(slots[i]) || Steady::now() >= clients[i].deadline) progress(clients[i]);
    }
    std::erase_if(clients, [](const Client& client) { return client.done; });
    if (listening != no_slot && wait.ready(listening)) {
      while (clients.size() < kConnectionsMax) {
        auto accepted = listener.accept(0);
        if (!accepted) break;
        platform::LocalConnection connection = std::move(*accepted);
        Client client;
        if (const auto peer = connection.peer_uid()) client.peer = *peer;
        client.connection = std::move(connection);
        client.deadline = Steady::now() + std::chrono::milliseconds(kRequestWaitMs);
        clients.push_back(std::move(client));
        // A request that came with its connection is answered at once.
        progress(clients.back());
        if (clients.back().done) clients.pop_back();
      }
    }
  }
}

}  // namespace tocsin
