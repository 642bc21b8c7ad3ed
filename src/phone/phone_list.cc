// The telephone list window: the form of the entry shown, the list's keys, and
// the positions in "phone index" they lead to.
//
// Invariants while the list runs: the database is open with "phone index";
// stored_ is true exactly while saving the form replaces the phone entry the
// index stands on, and shown_ then holds that entry as it was read; a
// command leaves the form either loaded from the index (load_current) or as
// it was.
#include "phone/phone_list.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "core/title_lines.h"
#include "db/database.h"
#include "phone/phone_dial.h"
#include "phone/phone_print.h"
#include "platform/bios_keys.h"
#include "print/printer_dialogs.h"
#include "records/open_database.h"
#include "records/phone_record.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

constexpr std::string_view kReopenFailed = "\nError reopening database in phone";
constexpr int kPhoneHelp = 10;
// The record read buffer: a phone entry takes 180 bytes.
constexpr std::size_t kReadBufferSize = 1024;

constexpr std::string_view kLinePicture = "******************************";
constexpr std::string_view kTelephonePicture = "TTTTTTTTTTTTTTTTTTTTTT";
constexpr int kFieldCol = 7;
constexpr int kFormInactive = 3;
constexpr int kFormActive = 0x70;
constexpr int kLabelAttr = 15;

constexpr int kAltS = 0x1F00;
constexpr int kCtrlS = 0x1F13;
constexpr int kAltF = 0x2100;
constexpr int kCtrlF = 0x2106;
constexpr int kAltP = 0x1900;
constexpr int kAltD = 0x2000;
constexpr int kCtrlD = 0x2004;
constexpr int kAltC = 0x2E00;

// The keys that end the form as accepted and are then carried out.
constexpr std::array<int, 14> kCommandKeys = {
    keys::GreyPlus, keys::GreyMinus, keys::PgDn, keys::PgUp, keys::CtrlHome, keys::CtrlEnd, kAltS,
    kCtrlS,         kAltF,           kCtrlF,     kAltP,      kAltD,          kCtrlD,        kAltC,
};

bool is_command_key(int key) {
  for (const int command : kCommandKeys) {
    if (command == key) return true;
  }
  return false;
}

// The list's key reader: the clock runs while no key waits (the key reader
// sleeps until a key or the clock's next second).
FormKey list_key() {
  const int key = kbd_get_with(clock_show);
  return {key, is_command_key(key)};
}

// The five lines of the form, each in its field's buffer.
struct PhoneForm {
  std::string name;
  std::array<std::string, 3> address;
  std::string telephone;
};

// The key that lies before every phone entry.
DbNames first_phone_key() { return {records::kind_switch(records::RecordKind::Phone), ""}; }

class PhoneList {
 public:
  PhoneList() : database_(records::kPhoneIndex, kReopenFailed, 1) {}

  void run();

 private:
  Database* db() const { return database_.db(); }
  DbIndex* index() const { return database_.index(); }

  // Reads the record the index stands on: the form shows it when it is a
  // phone entry, else a blank form. db_read's answer.
  int load_current();
  // The first phone entry (a blank form when there is none).
  void first_entry();
  void blank();
  // Shows the form and lets the user fill it in; the key that ended it.
  int edit();

  void next();
  void previous();
  void save();
  void remove();
  void search();
  void print();
  void setup();
  // Makes the change just made durable (db_flush); false when that or the
  // change failed, after which the engine has dropped it and the database
  // is opened again.
  bool commit(int changed);
  // Stands the index on the entry the form shows, when it is still stored
  // as it was shown (after the database was opened again); stored_ says
  // whether it is.
  void find_shown();

  records::OpenDatabase database_;
  PhoneForm form_;
  bool stored_ = false;
  DbRecord shown_;
};

int PhoneList::load_current() {
  DbRecord record;
  const int read = db_read(db(), index(), record, kReadBufferSize);
  if (read != 1 || !records::field_value(record, records::Field::Switch).starts_with('P')) {
    blank();
    return read;
  }
  const records::PhoneRecord entry =
      records::phone_from_note(records::field_value(record, records::Field::Note));
  form_ = {entry.name, entry.address, entry.telephone};
  stored_ = true;
  shown_ = std::move(record);
  return read;
}

void PhoneList::first_entry() {
  db_first(db(), index());
  db_find(db(), index(), first_phone_key());
  load_current();
}

void PhoneList::blank() {
  form_ = {};
  stored_ = false;
  shown_.clear();
}

int PhoneList::edit() {
  win_clear(kFormInactive);
  win_title(" Press F1 for help ", kTitleCentre, 14);
  win_print_at(1, 1, kLabelAttr, "Name:");
  win_print_at(2, 1, kLabelAttr, "Addr:");
  win_print_at(5, 1, kLabelAttr, "Tel :");
  form_begin(kFormInactive, kFormActive);
  form_field(1, kFieldCol, form_.name, kLinePicture, 0, 1, {}, kPhoneHelp);
  for (int line = 0; line < 3; ++line) {
    form_field(2 + line, kFieldCol, form_.address[static_cast<std::size_t>(line)], kLinePicture, 0,
               1, {}, kPhoneHelp);
  }
  form_field(5, kFieldCol, form_.telephone, kTelephonePicture, 0, 1, {}, kPhoneHelp);
  int last_key = 0;
  form_key_hook(list_key, &last_key);
  form_read();
  return last_key;
}

void PhoneList::next() {
  if (db_next(db(), index()) == 1 && load_current() == 1) return;
  db_last(db(), index());
  load_current();
}

void PhoneList::previous() {
  if (db_prev(db(), index()) == 1 && load_current() == 1 && stored_) return;
  db_find(db(), index(), first_phone_key());
  load_current();
}

bool PhoneList::commit(int changed) {
  if (changed == 1 && db_flush(db()) == 1) return true;
  database_.close();
  database_ = records::OpenDatabase(records::kPhoneIndex, kReopenFailed, 1);
  return false;
}

void PhoneList::find_shown() {
  if (!stored_) return;
  const std::string_view note = records::field_value(shown_, records::Field::Note);
  const records::PhoneRecord entry = records::phone_from_note(note);
  stored_ = false;
  if (db_find(db(), index(), {records::kind_switch(records::RecordKind::Phone), entry.name}) != 2) {
    return;
  }
  // Entries of the same name follow each other: the one shown is among them.
  do {
    DbRecord now;
    if (db_read(db(), index(), now, kReadBufferSize) != 1) return;
    if (now == shown_) {
      stored_ = true;
      return;
    }
    if (records::phone_from_note(records::field_value(now, records::Field::Note)).name !=
        entry.name) {
      return;
    }
  } while (db_next(db(), index()) == 1);
}

void PhoneList::save() {
  const DbRecord record = records::phone_record({form_.name, form_.address, form_.telephone});
  const int saved = stored_ ? db_update(db(), index(), record) : db_add(db(), index(), record);
  if (commit(saved)) {
    blank();
    return;
  }
  win_error(stored_ ? "Error updating the phone entry" : "Error adding the phone entry");
  // The typed entry stays on the form; the engine dropped the failed change,
  // so the entry it was typed over is stored as it was, and saving again
  // replaces it.
  find_shown();
}

void PhoneList::remove() {
  if (!stored_) return;
  cur_show();
  win_open(13, 23, 15, 55, kBorderDouble, 0x70, 0x30);
  win_puts("Delete this entry? (Y or N) ");
  int answer = 0;
  while (answer != 'Y' && answer != 'N') {
    const int key = kbd_get();
    answer = key < 0 ? 0 : std::toupper(key & 0xFF);
  }
  win_close();
  cur_hide();
  if (answer == 'Y' && !commit(db_delete(db(), index()))) {
    win_error("Error deleting the phone entry");
  }
  db_first(db(), index());
  load_current();
}

void PhoneList::search() {
  cur_show();
  win_open(12, 23, 15, 55, kBorderDouble, 0x70, 0x30);
  win_puts("Please enter search name:\n");
  std::string name;
  const int typed = con_get_string(name, static_cast<int>(records::kPhoneLineLength));
  win_close();
  if (typed < 0) return;
  db_find(db(), index(), {records::kind_switch(records::RecordKind::Phone), name});
  load_current();
}

void PhoneList::print() {
  cur_hide();
  please_wait_show();
  phone_print(db(), index());
  first_entry();
  title_lines_draw();
}

void PhoneList::setup() {
  // The dialog writes the parameter record back, through a database of its
  // own: the list's is closed meanwhile.
  database_.close();
  printer_modem_setup();
  win_close();
  database_ = records::OpenDatabase(records::kPhoneIndex, kReopenFailed, 1);
  first_entry();
}

void PhoneList::run() {
  title_banner_draw();
  win_open(10, 19, 17, 59, kBorderDouble, 4, 3);
  first_entry();
  for (;;) {
    switch (const int key = edit(); key) {
      case keys::Esc:
        cur_hide();
        win_close();
        title_lines_draw();
        database_.close();
        return;
      case keys::Enter:
      case keys::CtrlEnter: save(); break;
      case keys::GreyPlus: blank(); break;
      case keys::GreyMinus: remove(); break;
      case keys::PgDn: next(); break;
      case keys::PgUp: previous(); break;
      case keys::CtrlHome: first_entry(); break;
      case keys::CtrlEnd:
        db_last(db(), index());
        load_current();
        break;
      case kAltS:
      case kCtrlS:
      case kAltF:
      case kCtrlF: search(); break;
      case kAltP: print(); break;
      case kAltD:
      case kCtrlD: phone_dial(form_.telephone); break;
      case kAltC: setup(); break;
      default: break;
    }
  }
}

}  // namespace

void phone_list() { PhoneList().run(); }
