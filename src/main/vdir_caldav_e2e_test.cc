// The notes on a real CalDAV server: Radicale started on 127.0.0.1 by the
// test, vdirsyncer carrying a vdir to it, and python3-caldav reading and
// changing the server's events as another calendar would. The planifex side
// is `planifex vdir sync` and `vdir restore` of the command line.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "calendar/calendar_testing.h"
#include "db/database.h"
#include "db/db_names.h"
#include "main/cli.h"
#include "platform/os/command_testing.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/schema.h"
#include "records/records_testing.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::run_command;
using platform::testing::shell_quote;

std::string row(std::string_view text) { return records_testing::note_row(text); }

// The shell's own lookup decides: "command -v" ends with status 0 when the name can be run. Its
// output is thrown away, since the status alone is the answer.
bool have(const char* program) {
  int status = 0;
  run_command(std::string("command -v ") + program + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The caldav client's side: list prints "UID<TAB>DESCRIPTION" a line (line
// feeds of the description as "|"); set UID TEXT changes an event's
// description; add UID YYYYMMDD SUMMARY makes an all-day event; remove UID
// deletes one.
constexpr const char* kClient = R"(import sys, caldav
url, command = sys.argv[1], sys.argv[2]
client = caldav.DAVClient(url, username="tester", password="test-only")
calendar = caldav.Calendar(client=client, url=url)
def find(uid):
    for event in calendar.events():
        if event.vobject_instance.vevent.uid.value == uid:
            return event
    raise SystemExit("no event " + uid)
if command == "list":
    for event in sorted(calendar.events(), key=lambda e: e.vobject_instance.vevent.uid.value):
        vevent = event.vobject_instance.vevent
        text = vevent.description.value if hasattr(vevent, "description") else ""
        print(vevent.uid.value + "\t" + text.replace("\n", "|"))
elif command == "set":
    event = find(sys.argv[3])
    event.vobject_instance.vevent.description.value = sys.argv[4]
    event.save()
elif command == "add":
    calendar.save_event("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\n"
                        "UID:" + sys.argv[3] + "\r\nDTSTAMP:20270101T000000Z\r\n"
                        "DTSTART;VALUE=DATE:" + sys.argv[4] + "\r\nSUMMARY:" + sys.argv[5] +
                        "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
elif command == "remove":
    find(sys.argv[3]).delete()
)";

// A private server, its store, the password file, the client script and the vdirsyncer
// configurations live in work_, below the fixture's database directory. A note travels from the
// database to the vdir by sync(), and from the vdir to the server by vdirsyncer(). The way back
// runs in the opposite order, so a test has to call the two in the order of the direction it
// checks.
class VdirCaldavTest : public calendar_testing::CalendarTest {
 protected:
  void SetUp() override {
    // A successful import prints nothing, and stderr is merged into the output, so a single
    // character of output means that the caldav module cannot be loaded.
    if (!have("radicale") || !have("vdirsyncer") || !have("curl") ||
        run_command("/usr/bin/python3 -c 'import caldav' 2>&1").size() > 0) {
      GTEST_SKIP() << "radicale, vdirsyncer, curl or python3-caldav is missing "
                      "(scripts/setup.sh installs them)";
    }
    CalendarTest::SetUp();
    work_ = directory / "caldav";
    fs::create_directories(work_);
    std::ofstream(work_ / "users") << "tester:test-only\n";
    std::ofstream(work_ / "client.py") << kClient;
    // Binding to port 0 makes the kernel pick a free port, so the test does not depend on a fixed
    // number being unused.
    port_ = std::stoi(run_command(
        "/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind((\"127.0.0.1\", 0)); "
        "print(s.getsockname()[1])'"));
    // The server runs in the background and "echo $!" prints its process id. Its own messages go
    // to the log file, which leaves the id as the text that stoi reads.
    server_pid_ = std::stoi(run_command(
        "radicale --server-hosts 127.0.0.1:" + std::to_string(port_) +
        " --storage-filesystem-folder " + shell_quote((work_ / "store").string()) +
        " --auth-type htpasswd --auth-htpasswd-filename " + shell_quote((work_ / "users").string()) +
        " --auth-htpasswd-encryption plain --logging-level warning > " +
        shell_quote((work_ / "radicale.log").string()) + " 2>&1 & echo $!"));
    url_ = "http://127.0.0.1:" + std::to_string(port_) + "/tester/notes/";
    // The server answers within ten seconds, or the test fails saying so.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string answer;
    while (std::chrono::steady_clock::now() < deadline) {
      // This request both probes the server and makes the calendar. Until the server listens, curl
      // prints 000 as the code and the loop tries again after 100 ms; 201 means the calendar was
      // created, so no separate set-up call follows.
      answer = run_command("curl -s -o /dev/null -w '%{http_code}' -u tester:test-only -X MKCALENDAR " +
                           url_);
      if (answer == "201") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(answer, "201") << "Radicale did not make the calendar at " << url_ << " within 10 s";
    first_ = directory.string();
  }

  void TearDown() override {
    // The id stays 0 when SetUp skipped before starting a server. The check matters because kill
    // with process id 0 would signal the whole process group, the test itself included.
    if (server_pid_ > 0) kill(server_pid_, SIGTERM);
    // The base class is set up after the skip check, so a skipped test has nothing of it to tear
    // down.
    if (!IsSkipped()) CalendarTest::TearDown();
  }

  // A vdirsyncer pair of the vdir and the server's calendar.
  std::string pair(const std::string& name, const fs::path& vdir) const {
    fs::create_directories(vdir);
    const fs::path config = work_ / (name + ".conf");
    // The status directory carries the pair's name, so two pairs in one test remember their last
    // syncs separately. "collections = null" makes the path and the URL the two collections
    // themselves, not parents of several. With "b wins" the server's version replaces the file
    // when both changed since the last run.
    std::ofstream(config) << "[general]\nstatus_path = \"" << (work_ / (name + "-status")).string()
                          << "/\"\n\n[pair notes]\na = \"local\"\nb = \"server\"\n"
                             "collections = null\nconflict_resolution = \"b wins\"\n\n"
                             "[storage local]\ntype = \"filesystem\"\npath = \""
                          << vdir.string()
                          << "/\"\nfileext = \".ics\"\n\n[storage server]\ntype = \"caldav\"\n"
                             "url = \""
                          << url_ << "\"\nusername = \"tester\"\npassword = \"test-only\"\n";
    return config.string();
  }
  void vdirsyncer(const std::string& config) const {
    int status = 0;
    // A new pair must be discovered before it can be synced; "yes" answers the questions discover
    // may ask, and "&&" keeps sync from running after a failed discover.
    const std::string out =
        run_command("yes | vdirsyncer -c " + shell_quote(config) + " discover 2>&1 && vdirsyncer -c " +
                        shell_quote(config) + " sync 2>&1",
                    &status);
    ASSERT_EQ(status, 0) << out;
  }
  // The arguments go into the shell command as they are, so a caller must quote a text with spaces
  // itself, as in "set UID 'Dentist at ten'".
  void client(const std::string& arguments) const {
    int status = 0;
    const std::string out = run_command("/usr/bin/python3 " +
                                            shell_quote((work_ / "client.py").string()) + " " +
                                            shell_quote(url_) + " " + arguments + " 2>&1",
                                        &status);
    ASSERT_EQ(status, 0) << out;
  }
  std::map<std::string, std::string> server_events() const {
    std::map<std::string, std::string> events;
    std::istringstream in(run_command("/usr/bin/python3 " +
                                      shell_quote((work_ / "client.py").string()) + " " +
                                      shell_quote(url_) + " list"));
    for (std::string line; std::getline(in, line);) {
      // The split is at the first tab: a UID, a tab and "Dentist|at nine" become one entry with
      // the UID as key. Lines without a tab are passed over.
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) events[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return events;
  }
  // The command line runs inside the test process with a fixed date, so results do not change with
  // the day the test is run.
  CliRun planifex(std::vector<std::string_view> arguments, const std::string& dir) const {
    CliContext context;
    context.today = {2027, 1, 3};
    context.stamp = 1798984800;
    context.planifex_dir = dir;
    return cli_run(arguments, context);
  }
  void sync(const fs::path& vdir, const std::string& dir) const {
    const CliRun run = planifex({"vdir", "sync", vdir.string()}, dir);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  static std::string stored(std::string_view date) {
    auto store = records::NotesStore::open();
    // The result has two layers, and an empty one at either level gives "(none)". The database is
    // the one in the directory set at the time of the call.
    const auto note = store->read(date);
    return note && note->has_value() ? **note : std::string("(none)");
  }
  // The identity comes from the database currently set, so a UID must be taken before the test
  // switches to another directory.
  static std::string uid(const std::string& date) {
    return date + "-" + records::NotesStore::open()->identity() + "@planifex";
  }

  fs::path work_;
  int port_ = 0;
  int server_pid_ = 0;
  std::string url_;
  std::string first_;
};

TEST_F(VdirCaldavTest, NotesReachTheServerAndTheServersChangesComeBack) {
  add_note(2027, 1, 5, row("Dentist") + row("at nine"));
  add_note(2027, 1, 6, row("Shop"));
  add_note(2027, 1, 7, row("Gym"));
  const fs::path vdir = directory / "vdir";
  const std::string config = pair("first", vdir);
  sync(vdir, first_);
  vdirsyncer(config);
  const std::string a = uid("20270105"), b = uid("20270106"), c = uid("20270107");
  EXPECT_EQ(server_events(), (std::map<std::string, std::string>{
                                 {a, "Dentist|at nine"}, {b, "Shop"}, {c, "Gym"}}));

  // Another calendar changes one event, makes one and deletes one.
  client("set " + a + " 'Dentist at ten'");
  // This event has a summary and no description, so the note "Lunch" expected below can only come
  // from the summary.
  client("add phone-1@example.org 20270108 Lunch");
  client("remove " + c);
  vdirsyncer(config);
  sync(vdir, first_);
  EXPECT_EQ(stored("20270105"), row("Dentist at ten"));
  EXPECT_EQ(stored("20270108"), row("Lunch"));
  EXPECT_EQ(stored("20270107"), "(none)");
  // The count is 1 because just the note of the 7th was deleted; the changed and the added one are
  // not touched.
  EXPECT_EQ(planifex({"vdir", "restore"}, first_).out, "restored 1 notes\n");
  EXPECT_EQ(stored("20270107"), row("Gym"));

  // Both sides change the same note: both texts are kept, and reach the server.
  ASSERT_EQ(planifex({"add", "2027-01-06", "bread"}, first_).status, 0);
  // The word "bread" is in the database but not yet in the vdir, whose file still says "Shop".
  // vdirsyncer therefore simply brings in the server's text, and it is the planifex sync that
  // meets two changes and joins them under the separator row.
  client("set " + b + " 'Shop for Ann'");
  vdirsyncer(config);
  sync(vdir, first_);
  EXPECT_EQ(stored("20270106"), row("Shop") + row("bread") +
                                    row("-------- changed in the other calendar too --------") +
                                    row("Shop for Ann"));
  // The joined text has reached the vdir file only; this run carries it to the server.
  vdirsyncer(config);
  EXPECT_EQ(server_events()[b],
            "Shop|bread|-------- changed in the other calendar too --------|Shop for Ann");
}

TEST_F(VdirCaldavTest, ASecondDatabaseOnTheSameServerKeepsItsNotesApart) {
  add_note(2027, 1, 5, row("First calendar"));
  const fs::path first_vdir = directory / "vdir1";
  const std::string first_config = pair("first", first_vdir);
  sync(first_vdir, first_);
  vdirsyncer(first_config);
  const std::string first_uid = uid("20270105");

  // A second calendar in a directory of its own, with a note on the same day.
  const fs::path second = directory / "second";
  fs::create_directories(second);
  db::database_directory_set(second.string());
  // The second database is built by hand with both indexes and closed before NotesStore opens it.
  Database* db = db_create(records::kDatabaseName, 0, records::field_names());
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db_create_index(db, records::kDateIndex, records::date_index_fields()), 1);
  ASSERT_EQ(db_create_index(db, records::kPhoneIndex, records::phone_index_fields()), 1);
  ASSERT_EQ(db_close(db), 1);
  ASSERT_TRUE(records::NotesStore::open()->save("20270105", row("Second calendar"),
                                                records::NoteExpect::kAny));
  const std::string second_uid = uid("20270105");
  // Both UIDs begin with the same date, so the difference must come from the identities. With
  // equal UIDs the two notes would be one event on the server.
  ASSERT_NE(second_uid, first_uid);
  const fs::path second_vdir = directory / "vdir2";
  const std::string second_config = pair("second", second_vdir);
  // Fetching first puts the other calendar's event for the same day into this vdir, so the sync
  // that follows has to leave a foreign event alone.
  vdirsyncer(second_config);
  sync(second_vdir, second.string());
  vdirsyncer(second_config);

  const auto events = server_events();
  EXPECT_EQ(events.at(first_uid), "First calendar");
  EXPECT_EQ(events.at(second_uid), "Second calendar");
  // Each calendar keeps its own note; the other's stays the other's.
  EXPECT_EQ(stored("20270105"), row("Second calendar"));
  vdirsyncer(first_config);
  sync(first_vdir, first_);
  vdirsyncer(first_config);
  // stored() takes no directory, so the first one is set again before its note is read.
  db::database_directory_set(first_);
  EXPECT_EQ(stored("20270105"), row("First calendar"));
  // Comparing the whole map also shows that the extra round made no copies under further UIDs.
  EXPECT_EQ(server_events(), (std::map<std::string, std::string>{
                                 {first_uid, "First calendar"}, {second_uid, "Second calendar"}}));
}

}  // namespace
