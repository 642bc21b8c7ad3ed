// planifex's commands for scripts, beside the calendar on the same binary:
//
//   planifex agenda [DATE] [--days N] [--json]   holidays and notes of N days
//   planifex show DATE                           one day's note
//   planifex add DATE [TEXT...]                  rows added to a day's note
//   planifex find TEXT [--from DATE] [--to DATE] the days and rows holding TEXT
//   planifex ics export FILE [--from DATE] [--to DATE] [--holidays] [--journal]
//   planifex ics import FILE                     iCalendar files of the notes
//   planifex vdir sync [VDIR] | vdir restore     a vdir kept in step with the notes
//
// each with --help, and --dir DIR as the calendar takes it. Output is UTF-8
// (the notes' code page 437 turned into Unicode); dates are YYYY-MM-DD,
// "today", "tomorrow" or "+N". Exit status: 0 done, 1 failed, 2 a wrong
// command line.
//
// Reading takes the database's shared read lock for the read, so it runs
// while the calendar runs and never sees a change half made; add takes the
// calendar's own lock and is refused while a calendar (or another add) has
// it.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_dates.h"

// Whether the first argument names one of these commands.
bool cli_command_named(std::string_view first);

struct CliRun {
  std::string out;
  std::string err;
  int status = 0;
};

struct CliContext {
  CalendarDate today;
  std::time_t stamp = 0;                     // now, the DTSTAMP of exported items
  std::string planifex_dir;                  // PLANIFEX_DIR, "" when unset
  std::function<std::string()> read_input;   // standard input, for add
};

// Runs the command (the arguments after the program's name).
CliRun cli_run(const std::vector<std::string_view>& arguments, const CliContext& context);
