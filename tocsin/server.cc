// The alarm server's requests and rings.
#include "tocsin/server.h"

#include "platform/os/alarm_socket.h"
#include "tocsin/alarm_message.h"
#include "tocsin/alarm_time.h"
#include "tocsin/protocol.h"

namespace tocsin {

std::string AlarmServer::answer(std::string_view line, std::optional<std::uint32_t> peer_uid) {
  // Comes before the line is parsed, so a request from another user reaches neither the book nor
  // the log with its contents. A peer whose user could not be told is refused too, and testing for
  // that first keeps the dereference valid.
  if (!peer_uid || *peer_uid != owner_) {
    log_.line("refused a request from " +
              (peer_uid ? "user " + std::to_string(*peer_uid) : std::string("an unknown user")));
    return refusal_reply("this alarm server takes alarms from its own user only");
  }
  const RequestRead read = request_read(line);
  if (!read.request) {
    log_.line("refused a request that is " + read.error);
    return refusal_reply(read.error);
  }
  const Request& request = *read.request;
  switch (request.kind) {
    case RequestKind::kId: return std::string(platform::kAlarmIdText) + "\n";
    case RequestKind::kList: return list_reply(book_.alarms());
    case RequestKind::kCancel: return cancel(request.id);
    case RequestKind::kAdd: return add(request.time, request.message);
  }
  return refusal_reply("not a request of this alarm server");
}

// Time, message and room are checked in turn before the book is touched, so a refusal up to that
// point has nothing to undo.
std::string AlarmServer::add(std::string_view time_text, std::string_view message_sent) {
  const TimeRead time = time_read(time_text);
  if (!time.time) {
    log_.line("refused an alarm: " + time.error);
    return refusal_reply(time.error);
  }
  const std::string message = message_trim(message_sent);
  const std::string wrong = message_check(message);
  if (!wrong.empty()) {
    log_.line("refused an alarm: the message " + wrong);
    return refusal_reply("the message " + wrong);
  }
  if (book_.full()) {
    log_.line("refused an alarm: " + std::to_string(kAlarmsMax) + " alarms are pending");
    return refusal_reply("there are " + std::to_string(kAlarmsMax) +
                         " alarms already, the most the alarm server keeps");
  }
  // At 09:05:30 a request for "09:06a" is due in 30 seconds, while "09:05a" is due tomorrow
  // because that minute has already begun.
  const Alarm& alarm = book_.add(next_moment(clock_.now(), *time.time), message);
  // A copy, so the id and moment used below stay valid whatever the book does with its own entry,
  // the cancel() after a failed save included.
  const Alarm added = alarm;
  // The client is told OK only once the state file holds the alarm. When the save fails, the alarm
  // is taken out again, so a refused alarm cannot ring.
  if (!store_.save(book_)) {
    book_.cancel(added.id);
    log_.line("refused an alarm: " + store_.place().file + " cannot be written");
    return refusal_reply("the alarm cannot be kept: " + store_.place().file + " cannot be written");
  }
  log_.line("alarm " + std::to_string(added.id) + " set for " + moment_text(added.moment) +
            (added.message.empty() ? std::string() : ": " + added.message));
  return ok_reply(std::to_string(added.id) + " " + std::to_string(added.moment));
}

// The copy of the whole book brings the alarm back unchanged, id and moment included, when the
// save fails. An unknown id returns before the save, so the state file is not rewritten for it.
std::string AlarmServer::cancel(std::uint32_t id) {
  AlarmBook before = book_;
  if (!book_.cancel(id)) return refusal_reply("there is no alarm " + std::to_string(id));
  if (!store_.save(book_)) {
    book_ = std::move(before);
    return refusal_reply("the alarm cannot be cancelled: " + store_.place().file +
                         " cannot be written");
  }
  log_.line("alarm " + std::to_string(id) + " cancelled");
  return ok_reply(std::to_string(id));
}

void AlarmServer::ring_due() {
  const std::int64_t now = clock_.now();
  const auto due = book_.next_moment();
  // With nothing due this returns before the copy and the save, so the loop in run() can call it
  // on every pass without writing the file. An alarm due exactly now does ring.
  if (!due || *due > now) return;
  // Taken from a copy first: the book loses the alarms only once they rang.
  AlarmBook remaining = book_;
  // One reading of the clock serves the whole batch: an alarm due at 1000 is on time when now is
  // 1059 and late from 1060 on.
  for (const Alarm& alarm : remaining.take_due(now)) {
    ringer_.ring(alarm, now - alarm.moment >= kLateAfterSeconds);
  }
  // The book moves on even when the save fails, so the next pass does not ring the same alarms
  // again.
  book_ = std::move(remaining);
  if (!store_.save(book_)) log_.line(store_.place().file + " cannot be written");
}

}  // namespace tocsin
