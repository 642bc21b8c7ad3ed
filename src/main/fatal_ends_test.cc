// Every fatal end of the program reports failure: the commands of the main
// screen, start-up's steps and the settings write end with their own message
// on standard output and exit status 1 when the database has gone, as do a
// serial printer speed that is none of the five and a free space that
// cannot be told before a shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "calendar/carry_forward.h"
#include "core/parameters_io.h"
#include "holidays/holidays_load.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "main/shell_command.h"
#include "platform/bios_keys.h"
#include "platform/os/memory_file_system_testing.h"
#include "platform/os/os.h"
#include "print/print_job.h"
#include "records/records_testing.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;

class FatalEndsTest : public main_testing::MainScreenTest {
 protected:
  // Runs keys through the main loop until they are used up.
  std::function<CommandOutcome()> keys_run(std::string_view typed) {
    return [this, text = std::string(typed)] {
      for (const char c : text) {
        console.key(c == '\n' ? keys::Enter : keys::typed(static_cast<unsigned char>(c)));
      }
      return run_script();
    };
  }
};

TEST_F(FatalEndsTest, EachEndsWithItsMessageAndStatusOne) {
  std::ofstream(directory / "in.txt") << "text\n";
  const struct Case {
    const char* what;
    std::function<CommandOutcome()> body;
    std::string message;
    bool database_gone = true;
  } cases[] = {
      {"ENTER, a day's note", keys_run("\n"), "\nError reopening database in procentr.c"},
      {"X, export", keys_run("x"), "\nError reopening database in module EXPORT"},
      {"I, import", keys_run("iin.txt\n"), "\nError reopening database"},
      {"F, find", keys_run("fword\n"), "\nError reopening database in find.c"},
      {"D, delete", keys_run("d"), "\nError reopening database for delete"},
      {"Y, copy", keys_run("y"), "\nError reopening database"},
      {"P, print the note", keys_run("p"), "\nError reopening database in module DOPRINT"},
      {"O, the phone list", keys_run("o"), "\nError reopening database in phone"},
      {"H, fixed holidays", keys_run("h"), "\nError reopening database in set holiday function"},
      {"V, variable holidays", keys_run("v"), "\nError reopening database in set holiday function"},
      {"PgDn, the next month",
       [this] {
         console.key(keys::PgDn);
         return run_script();
       },
       "\nError reopening database in filldate.c"},
      {"reading the settings",
       [this] { return records_testing::end_of(parameters_load(settings, colour_question)); },
       "\nError reopening database for param read"},
      {"writing the settings", [this] { return parameters_save(settings); },
       "\nError reopening database"},
      {"loading the holidays", [] { return holidays_load(); },
       "\nError reopening database in load holidays function"},
      {"the to-do carry forward",
       [this] { return records_testing::end_of(nag_carry_forward(settings)); },
       "\nError reopening database for nag read"},
      {"a serial printer speed",
       [] { return records_testing::end_of(printer_open("COM2", "1234", PrinterUse::kNotes)); },
       "\nInvalid speed set\n1234", false},
      {"the free space before a shell",
       [this] {
         // A file system that cannot tell its free space.
         platform::testing::MemoryFileSystem files("/home");
         platform::ScopedOs os;
         os.use(files);
         // The child ends while the file system is in use.
         records_testing::end_as_main(shell_to_dos(settings, loop));
         return records::kGoOn;
       },
       "\nError on getdfree", false},
  };
  for (const Case& c : cases) {
    const std::string output = records_testing::output_of_end(
        [&] {
          if (c.database_gone) {
            fs::remove("PLANIFEX.DB");
            fs::remove("PLANIFEX.IDX");
          }
          return c.body();
        },
        1, directory);
    EXPECT_EQ(output, c.message) << c.what;
  }
}

}  // namespace
