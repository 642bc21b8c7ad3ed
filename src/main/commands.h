// The commands the main screen starts, by their entry points. A command that
// is not part of the program yet has no entry point; its key and menu item
// then do nothing.
#pragma once

#include <functional>

struct MainCommands {
  std::function<void()> open_note;            // ENTER on a day
  std::function<void()> alarm;                // A
  std::function<void()> find;                 // F
  std::function<void(int code)> print_note;   // P, print code 'P'
  std::function<void()> export_note;          // X
  std::function<void()> import_note;          // I
  std::function<void(bool ask)> delete_note;  // D
  std::function<void()> range_start;          // N
  std::function<void()> range_step;           // ENTER in range mode
  std::function<void()> shell;                // S
  std::function<void()> phone_list;           // O
  std::function<void(int kind)> holidays;     // H 'F', V 'V'
  std::function<void()> setup;                // T
  std::function<void()> print_calendar;       // L
  std::function<void()> copy_start;           // Y
  std::function<void()> copy_to_day;          // ENTER in copy mode
  std::function<void()> go_to_date;           // G
  // Leaving copy or range mode: closes the mode's instruction window and
  // releases what the mode holds.
  std::function<void()> leave_mode;
};

// The program's commands; subsystems fill in their entry points at start-up.
MainCommands& main_commands();

// Fills in the entry points of every command the program has.
void commands_install();
