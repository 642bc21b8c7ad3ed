// The planifex-db subcommands: create, index, add, delete, update, dump,
// check, recover, copy.
//
// Each command that changes a database takes its lock (db/db_lock.h) for as
// long as it runs; one that only reads (dump, check, the source of copy)
// takes the read lock, so that it runs beside the calendar and other
// writers and sees each of their changes whole or not at all. A record that
// the database would store otherwise than given (a value holding U+0000, too
// few or too many values, too long for its length word or its keys) is
// refused, and a command that fails stores nothing (its changes are dropped,
// not committed).
#include "db/tool/db_tool.h"

#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "db/database.h"
#include "db/db_examine.h"
#include "db/db_lock.h"
#include "db/db_names.h"
#include "db/tool/json_lines.h"
#include "platform/os/error_text.h"
#include "platform/os/utf8.h"
#include "platform/os/version.h"
#include "records/database_check.h"

namespace db::tool {
namespace {

using nlohmann::json;

constexpr const char* kUsage =
    "usage: planifex-db create NAME FIELD...\n"
    "       planifex-db index NAME INDEX FIELD...\n"
    "       planifex-db add NAME             (JSON arrays on standard input)\n"
    "       planifex-db delete NAME INDEX VALUE...\n"
    "       planifex-db update NAME INDEX VALUE...  (JSON array on standard input)\n"
    "       planifex-db dump NAME\n"
    "       planifex-db check NAME\n"
    "       planifex-db recover NAME\n"
    "       planifex-db copy SRC DST [INDEX]\n"
    "       planifex-db --help | --version\n";

constexpr const char* kHelp =
    "Looks into, checks and repairs the database files NAME.DB and NAME.IDX\n"
    "(the calendar's own database is NAME planifex). Records are JSON arrays\n"
    "of strings, one byte per code point U+0000-U+00FF.\n"
    "\n"
    "  create   makes an empty database with the fields named\n"
    "  index    adds an index over the fields named\n"
    "  add      adds the records read from standard input, one a line\n"
    "  delete   deletes the record whose key in INDEX is VALUE...\n"
    "  update   replaces that record with the one on standard input\n"
    "  dump     writes the schema and every record as JSON\n"
    "  check    checks both files and names every problem found (and a\n"
    "           journal left beside them, which it leaves as it is)\n"
    "  recover  deals with a journal left beside the files as the calendar\n"
    "           does: played back, removed or set aside\n"
    "  copy     copies SRC to DST, every record read again (a repair)\n"
    "\n"
    "Exit status: 0 done; 1 not found (delete, update) or problems found\n"
    "(check), or a journal found (dump, check); 2 for an error or a wrong\n"
    "command line.\n"
    "See planifex-db(1).\n";

constexpr const char* kVersion = "planifex-db (PLANIFEX) " PLANIFEX_VERSION_TEXT "\n";

struct Failure {
  std::string message;
};

// Decodes UTF-8 into bytes, each code point U+0000-U+00FF one byte; false
// on an ill-formed sequence or a code point above U+00FF.
bool utf8_to_bytes(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  while (!utf8.empty()) {
    const auto b = static_cast<unsigned char>(utf8.front());
    if (b < 0x80) {
      bytes += static_cast<char>(b);
      utf8.remove_prefix(1);
      continue;
    }
    const platform::Utf8Step step = platform::utf8_step(utf8);
    if (!step.character || *step.character > 0xFF) return false;
    bytes += static_cast<char>(*step.character);
    utf8.remove_prefix(step.length);
  }
  return true;
}

// Takes a line's JSON events into a record while they are one flat array of
// strings of code points U+0000-U+00FF; any other event stops the parse.
class RecordEvents : public nlohmann::json_sax<nlohmann::json> {
 public:
  DbRecord record;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t& value) override {
    if (depth_ != 1) return false;
    record.emplace_back();
    return utf8_to_bytes(value, record.back());
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override { return depth_++ == 0; }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int depth_ = 0;
};

// Whether the record passes checked_record's checks (its number of values,
// no U+0000, its length), without the message.
bool record_acceptable(const DbRecord& record, Database* db) {
  if (record.size() != static_cast<std::size_t>(db_field_count(db))) return false;
  std::size_t size = 0;
  for (const std::string& value : record) {
    if (value.find('\0') != std::string::npos) return false;
    size += value.size() + 1;
  }
  return size <= kDbMaxRecordSize;
}

// The lines of a stream, read a block at a time; each line without its
// ending '\n', the last one also when no '\n' ends it.
class Lines {
 public:
  explicit Lines(std::istream& in) : in_(in) {}
  bool next(std::string_view& line) {
    for (;;) {
      const char* start = buffer_.data() + start_;
      const char* end = buffer_.data() + held_;
      if (const void* nl = std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        line = {start, length};
        start_ += length + 1;
        return true;
      }
      if (ended_) {
        if (start_ == held_) return false;
        line = {start, held_ - start_};
        start_ = held_;
        return true;
      }
      // Keeps the line begun and reads the next block after it.
      std::memmove(buffer_.data(), start, held_ - start_);
      held_ -= start_;
      start_ = 0;
      if (buffer_.size() - held_ < kBlock) buffer_.resize(held_ + kBlock);
      in_.read(buffer_.data() + held_, static_cast<std::streamsize>(buffer_.size() - held_));
      const auto got = static_cast<std::size_t>(in_.gcount());
      held_ += got;
      if (got == 0) ended_ = true;
    }
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::istream& in_;
  std::vector<char> buffer_ = std::vector<char>(kBlock);
  std::size_t start_ = 0;
  std::size_t held_ = 0;
  bool ended_ = false;
};

[[noreturn]] void engine_failure() {
  const DbJournalReport& journal = db_journal_report();
  if (journal.kind == DbJournalReport::kFailed) {
    // A journal that could not be dealt with is named, not the data file.
    throw Failure{"the journal " + journal.journal + " cannot be dealt with (" + journal.reason +
                  "): " + journal.failed_path + ": " + platform::error_text(journal.error)};
  }
  throw Failure{db_error_text(db_error)};
}

DbRecord json_to_record(const json& j) {
  if (!j.is_array()) throw Failure{"a record must be a JSON array of strings"};
  DbRecord r;
  for (const auto& v : j) {
    std::string bytes;
    if (!json_to_bytes(v, bytes)) {
      throw Failure{"record values must be strings of code points U+0000-U+00FF"};
    }
    r.push_back(std::move(bytes));
  }
  return r;
}

// The database's lock, held for the command; a Failure when another
// program holds it or it cannot be taken.
class Lock {
 public:
  Lock(const std::string& name, platform::LockMode mode) {
    // A name that gives no path is the engine's to refuse, with its message.
    if (!database_path(name, ".DB")) return;
    platform::LockRefusal refusal;
    lock_ = mode == platform::LockMode::kShared ? db::database_read_lock(name, refusal)
                                                : db::database_lock(name, mode, refusal);
    if (lock_ || (mode == platform::LockMode::kShared && refusal.number == 0)) return;
    // A reader may go on where no lock file can be made (a read-only
    // directory): nobody can change the database there either.
    if (mode == platform::LockMode::kShared &&
        (refusal.number == EROFS || refusal.number == EACCES || refusal.number == ENOENT))
      return;
    if (refusal.held_by_another() && mode == platform::LockMode::kShared)
      throw Failure{"the database " + name + " is being changed by another program"};
    if (refusal.held_by_another()) {
      throw Failure{"the database " + name + " is in use " +
                    (refusal.holder != 0 ? "by process " + std::to_string(refusal.holder)
                                         : std::string("by another program"))};
    }
    throw Failure{"cannot lock the database " + name + ": " + platform::error_text(refusal.number)};
  }

 private:
  std::unique_ptr<platform::FileLock> lock_;
};

// While a command that only reads runs, opening a database changes no file:
// a journal beside it is reported, not played back or set aside.
class ReadOnly {
 public:
  ReadOnly() { db_set_may_change(false); }
  ~ReadOnly() { db_set_may_change(true); }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
};

// The line of a journal the last open found and left as it was; empty when
// there was none.
std::string journal_found() {
  const DbJournalReport& report = db_journal_report();
  if (report.kind != DbJournalReport::kFound) return {};
  return "journal: " + report.journal + ": " + report.reason + "; it was left as it is";
}

// An open database: close() commits its changes; leaving the scope without
// close() (a failure) drops them.
class Open {
 public:
  explicit Open(const std::string& name) : db_(db_open(name)) {
    if (db_ == nullptr) engine_failure();
  }
  ~Open() {
    if (db_ != nullptr) db_discard(db_);
  }
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  Database* get() const { return db_; }
  void close() {
    Database* db = db_;
    db_ = nullptr;
    if (db_close(db) != 1) engine_failure();
  }

 private:
  Database* db_;
};

DbIndex* index_of(Database* db, const std::string& name) {
  DbIndex* ix = db_index(db, name);
  if (ix == nullptr) engine_failure();
  return ix;
}

void need(const std::vector<std::string>& args, std::size_t n) {
  if (args.size() < n) throw Failure{"missing arguments\n" + std::string(kUsage)};
}

// A record as the database will store it, or a Failure saying why it
// would be stored otherwise.
DbRecord checked_record(const json& j, Database* db) {
  DbRecord record = json_to_record(j);
  const auto fields = static_cast<std::size_t>(db_field_count(db));
  if (record.size() != fields) {
    throw Failure{"a record of this database has " + std::to_string(fields) + " values, not " +
                  std::to_string(record.size()) + ": " + j.dump()};
  }
  std::size_t size = 0;
  for (const std::string& value : record) {
    if (value.find('\0') != std::string::npos)
      throw Failure{"a value cannot hold the character U+0000: " + j.dump()};
    size += value.size() + 1;
  }
  if (size > kDbMaxRecordSize) {
    throw Failure{"the record is too long: " + std::to_string(size) + " bytes, at most " +
                  std::to_string(kDbMaxRecordSize)};
  }
  return record;
}

int cmd_create(const std::vector<std::string>& args) {
  need(args, 2);
  Lock lock(args[1], platform::LockMode::kExclusive);
  DbNames fields(args.begin() + 2, args.end());
  Database* db = db_create(args[1], 0, fields);
  if (db == nullptr) engine_failure();
  if (db_close(db) != 1) engine_failure();
  return 0;
}

int cmd_index(const std::vector<std::string>& args) {
  need(args, 3);
  Lock lock(args[1], platform::LockMode::kExclusive);
  Open db(args[1]);
  DbNames fields(args.begin() + 3, args.end());
  if (db_create_index(db.get(), args[2], fields) != 1) engine_failure();
  db.close();
  return 0;
}

int cmd_add(const std::vector<std::string>& args, std::istream& in) {
  need(args, 2);
  Lock lock(args[1], platform::LockMode::kExclusive);
  Open db(args[1]);
  // Each record is stored as its line is read; a command that fails stores
  // nothing. Every line is checked before a failure is named, so that one
  // that is not a record is named before the engine's refusal of an
  // earlier one. A line that is not a flat array of strings, or a record
  // the checks refuse, is parsed again whole for the message of the whole
  // value.
  std::optional<Failure> refused;
  DbRecord record;
  Lines lines(in);
  for (std::string_view line; lines.next(line);) {
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    const DbRecord* checked = &record;
    DbRecord parsed;
    if (!read_flat_strings(line, record) || !record_acceptable(record, db.get())) {
      RecordEvents events;
      if (json::sax_parse(line, &events) && record_acceptable(events.record, db.get())) {
        parsed = std::move(events.record);
      } else {
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) throw Failure{"not JSON: " + std::string(line)};
        parsed = checked_record(j, db.get());
      }
      checked = &parsed;
    }
    if (refused || db_add(db.get(), nullptr, *checked) == 1) continue;
    try {
      engine_failure();
    } catch (const Failure& failure) {
      refused = failure;
    }
  }
  if (refused) throw *refused;
  db.close();
  return 0;
}

// delete and update: find the record by its key values.
int cmd_find_and(const std::vector<std::string>& args, std::istream& in, bool update) {
  need(args, 3);
  json replacement_json;
  if (update) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    replacement_json = json::parse(text, nullptr, false);
    if (replacement_json.is_discarded()) throw Failure{"standard input is not JSON"};
  }
  Lock lock(args[1], platform::LockMode::kExclusive);
  Open db(args[1]);
  const DbRecord replacement = update ? checked_record(replacement_json, db.get()) : DbRecord{};
  DbIndex* ix = index_of(db.get(), args[2]);
  DbNames values(args.begin() + 3, args.end());
  int r = db_find(db.get(), ix, values);
  if (r == -1) engine_failure();
  if (r != 2) {
    db.close();
    return 1;
  }
  r = update ? db_update(db.get(), ix, replacement) : db_delete(db.get(), ix);
  if (r != 1) engine_failure();
  db.close();
  return 0;
}

// The values of a record's bytes as split_values takes them: at most
// `count`, each up to its 0 or the end of the bytes.
void split_record(std::span<const std::uint8_t> bytes, std::size_t count,
                  std::vector<std::string_view>& values) {
  values.clear();
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  for (std::size_t at = 0; values.size() < count && at < bytes.size();) {
    const void* zero = std::memchr(text + at, 0, bytes.size() - at);
    const std::size_t end = zero != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                : bytes.size();
    values.emplace_back(text + at, end - at);
    at = end + 1;
  }
}

// The key field values of an index key (its first byte dropped), as
// key_values takes them.
void split_key(std::string_view key, std::vector<std::string_view>& values) {
  values.clear();
  for (std::size_t at = 1; at < key.size();) {
    std::size_t end = key.find('\0', at);
    if (end == std::string_view::npos) end = key.size();
    values.push_back(key.substr(at, end - at));
    at = end + 1;
  }
}

void write_strings(JsonOut& out, const std::vector<std::string_view>& values) {
  out.text("[");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out.text(",");
    out.string(values[i]);
  }
  out.text("]");
}

// Writes the schema, then each record as it is read from the data file,
// then each index's entries and the free blocks.
int cmd_dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  need(args, 2);
  Lock lock(args[1], platform::LockMode::kShared);
  const ReadOnly read_only;
  Open db(args[1]);
  const std::vector<IndexInfo> indexes = snapshot_indexes(db.get());
  const auto field_count = static_cast<std::size_t>(db_field_count(db.get()));
  JsonOut json_out(out);
  for (const auto& ix : indexes) {
    json_out.text("{\"index\":");
    json_out.string(ix.name);
    json_out.text(",\"number\":");
    json_out.number(ix.number);
    json_out.text(",\"fields\":");
    json_out.strings(ix.fields);
    json_out.text("}");
    json_out.line_end();
  }
  // The entries wait until the records are out, each index's lines
  // without their start ({"entry":NAME) held by the key's first byte.
  std::vector<bool> wanted(256, false);
  for (const auto& ix : indexes) {
    if (ix.number > 0 && ix.number < 256) wanted[static_cast<std::size_t>(ix.number)] = true;
  }
  std::vector<std::unique_ptr<JsonOut>> entry_tails(256);
  std::vector<std::pair<std::int32_t, std::int32_t>> free_blocks;
  std::vector<std::string_view> values;
  std::vector<std::string> problems;
  SnapshotVisitor visitor;
  visitor.block = [&](std::int32_t position, std::int32_t length, bool free,
                      std::span<const std::uint8_t> bytes) {
    if (free) {
      free_blocks.emplace_back(position, length);
      return;
    }
    split_record(bytes, field_count, values);
    json_out.text("{\"pos\":");
    json_out.number(position);
    json_out.text(",\"record\":");
    write_strings(json_out, values);
    json_out.text("}");
    json_out.line_end();
  };
  visitor.entry = [&](std::string_view key, std::int32_t value) {
    if (key.empty() || !wanted[static_cast<unsigned char>(key[0])]) return;
    std::unique_ptr<JsonOut>& tails = entry_tails[static_cast<unsigned char>(key[0])];
    if (!tails) tails = std::make_unique<JsonOut>();
    split_key(key, values);
    tails->text(",\"key\":");
    write_strings(*tails, values);
    tails->text(",\"pos\":");
    tails->number(value);
    tails->text("}");
    tails->line_end();
  };
  visit_snapshot(db.get(), visitor, problems);
  for (const auto& ix : indexes) {
    if (ix.number <= 0 || ix.number >= 256) continue;
    const auto& held = entry_tails[static_cast<std::size_t>(ix.number)];
    if (!held) continue;
    const std::string_view tails = held->held();
    // Each tail ends with '\n', which no JSON string holds as it is.
    for (std::size_t at = 0; at < tails.size();) {
      const std::size_t end = tails.find('\n', at);
      json_out.text("{\"entry\":");
      json_out.string(ix.name);
      json_out.text(tails.substr(at, end - at));
      json_out.line_end();
      at = end + 1;
    }
  }
  for (const auto& [position, length] : free_blocks) {
    json_out.text("{\"free\":");
    json_out.number(position);
    json_out.text(",\"length\":");
    json_out.number(length);
    json_out.text("}");
    json_out.line_end();
  }
  json_out.flush();
  if (const std::string journal = journal_found(); !journal.empty())
    problems.insert(problems.begin(), journal);
  db.close();
  // What could not be read is said; the dump holds what could.
  for (const auto& p : problems) err << "planifex-db: " << p << '\n';
  return problems.empty() ? 0 : 1;
}

// Whether NAME is a planifex database: its name, or its fields.
bool planifex_database(const std::string& name, Database* db) {
  const auto path = database_path(name, ".DB");
  const bool named =
      path && path->size() >= 12 && path->substr(path->size() - 12) == "/PLANIFEX.DB";
  return named || records::has_planifex_fields(db);
}

int cmd_check(const std::vector<std::string>& args, std::ostream& out) {
  need(args, 2);
  Lock lock(args[1], platform::LockMode::kShared);
  const ReadOnly read_only;
  auto problems = check_database(args[1]);
  if (const std::string journal = journal_found(); !journal.empty())
    problems.insert(problems.begin(), journal);
  // A planifex database needs its application indexes too.
  if (Database* db = db_open(args[1])) {
    const int open_error = db_error;
    if (planifex_database(args[1], db)) {
      for (const auto& p : records::schema_problems(db, open_error))
        problems.push_back("planifex: " + p);
    }
    db_close(db);
  }
  for (const auto& p : problems) out << p << '\n';
  return problems.empty() ? 0 : 1;
}

// Opens the database as the calendar does, which deals with a journal, and
// says what was done with it.
int cmd_recover(const std::vector<std::string>& args, std::ostream& out) {
  need(args, 2);
  Lock lock(args[1], platform::LockMode::kExclusive);
  Open db(args[1]);
  const DbJournalReport report = db_journal_report();
  db.close();
  switch (report.kind) {
    case DbJournalReport::kNone: out << "no journal\n"; break;
    case DbJournalReport::kRemoved:
      out << "journal " << report.journal << " removed: " << report.reason << '\n';
      break;
    case DbJournalReport::kPlayedBack:
      out << "journal " << report.journal << " played back; the files as they were found:";
      for (const std::string& copy : report.copies) out << ' ' << copy;
      out << '\n';
      break;
    case DbJournalReport::kSetAside:
      out << "journal " << report.journal << " set aside as " << report.set_aside << ": "
          << report.reason << '\n';
      break;
    case DbJournalReport::kFound:
    case DbJournalReport::kFailed: break;
  }
  return 0;
}

int cmd_copy(const std::vector<std::string>& args) {
  need(args, 3);
  Lock source(args[1], platform::LockMode::kShared);
  Lock destination(args[2], platform::LockMode::kExclusive);
  std::string index = args.size() > 3 ? args[3] : std::string();
  if (db_copy(args[1], args[2], index, 0) != 1) engine_failure();
  return 0;
}

}  // namespace

json bytes_to_json(const std::string& bytes) {
  std::string utf8;
  for (char c : bytes) platform::utf8_append(utf8, static_cast<unsigned char>(c));
  return utf8;
}

bool json_to_bytes(const json& j, std::string& bytes) {
  return j.is_string() && utf8_to_bytes(j.get_ref<const std::string&>(), bytes);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "--version") {
    if (args.size() != 1) {
      err << "planifex-db: " << cmd << " takes no arguments\n" << kUsage;
      return 2;
    }
    out << (cmd == "--version" ? kVersion : std::string(kUsage) + '\n' + kHelp);
    return 0;
  }
  if (cmd.starts_with('-')) {
    err << "planifex-db: unknown option: " << cmd << '\n' << kUsage;
    return 2;
  }
  try {
    if (cmd == "create") return cmd_create(args);
    if (cmd == "index") return cmd_index(args);
    if (cmd == "add") return cmd_add(args, in);
    if (cmd == "delete") return cmd_find_and(args, in, false);
    if (cmd == "update") return cmd_find_and(args, in, true);
    if (cmd == "dump") return cmd_dump(args, out, err);
    if (cmd == "check") return cmd_check(args, out);
    if (cmd == "copy") return cmd_copy(args);
    if (cmd == "recover") return cmd_recover(args, out);
    err << "planifex-db: unknown command: " << cmd << '\n' << kUsage;
    return 2;
  } catch (const Failure& f) {
    err << "planifex-db: " << f.message << (f.message.ends_with('\n') ? "" : "\n");
    return 2;
  } catch (const std::exception& e) {
    err << "planifex-db: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace db::tool
