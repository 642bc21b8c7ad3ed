// The telephone list window: the form of the entry shown, the list's keys, and
// the positions in "phone index" they lead to.
//
// Invariants while the list runs: the phone store is open;
// stored_ is true exactly while saving the form replaces the phone entry the
// index stands on, and shown_ then holds that entry as it was read; a
// command leaves the form either loaded from the index (load_current) or as
// it was.
#include "phone/phone_list.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "core/month_screen.h"
#include "core/title_lines.h"
#include "phone/phone_dial.h"
#include "phone/phone_print.h"
#include "platform/bios_keys.h"
#include "print/printer_dialogs.h"
#include "records/phone_record.h"
#include "records/phone_store.h"
#include "records/schema.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

constexpr int kPhoneHelp = 10;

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
FormKey list_key(const ParameterRecord& settings, int calendar_window) {
  const int key = kbd_get_with([&] { clock_show(settings, calendar_window); });
  return {key, is_command_key(key)};
}

// The five lines of the form, each in its field's buffer.
struct PhoneForm {
  std::string name;
  std::array<std::string, 3> address;
  std::string telephone;
};

class PhoneList {
 public:
  PhoneList(ParameterRecord& settings, int calendar_window, records::PhoneStore store)
      : settings_(settings), calendar_window_(calendar_window), store_(std::move(store)) {}

  // The store of the list, or the program's end when it does not open.
  static records::Outcome<records::PhoneStore> opened() {
    return records::opened_or_end(records::PhoneStore::open(), records::StoreUse::kPhoneList);
  }

  records::Outcome<> run();

 private:
  // Opens the store again after it was closed.
  records::Outcome<> reopen();

  // Reads the record the index stands on: the form shows it when it is a
  // phone entry, else a blank form. The read's answer.
  records::DbAnswer load_current();
  // The first phone entry (a blank form when there is none).
  void first_entry();
  void blank();
  // Shows the form and lets the user fill it in; the key that ended it.
  int edit();

  void next();
  void previous();
  records::Outcome<> save();
  records::Outcome<> remove();
  void search();
  records::Outcome<> print();
  records::Outcome<> setup();
  // Whether the change (one commit) was made; when not, the engine has
  // dropped it and the store is opened again.
  records::Outcome<bool> commit(const records::Status& changed);
  // Stands the index on the entry the form shows, when it is still stored
  // as it was shown (after the database was opened again); stored_ says
  // whether it is.
  void find_shown();

  ParameterRecord& settings_;
  int calendar_window_;
  records::PhoneStore store_;
  PhoneForm form_;
  bool stored_ = false;
  DbRecord shown_;
};

records::DbAnswer PhoneList::load_current() {
  records::PhoneCurrent current = store_.current();
  if (!current.entry) {
    blank();
    return current.read;
  }
  const records::PhoneRecord& entry = *current.entry;
  form_ = {entry.name, entry.address, entry.telephone};
  stored_ = true;
  shown_ = std::move(current.stored);
  return current.read;
}

void PhoneList::first_entry() {
  store_.first();
  store_.find("");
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
  form_key_hook([this] { return list_key(settings_, calendar_window_); }, &last_key);
  form_read();
  return last_key;
}

void PhoneList::next() {
  using enum records::DbAnswer;
  if (store_.next() == kDone && load_current() == kDone) return;
  store_.last();
  load_current();
}

void PhoneList::previous() {
  using enum records::DbAnswer;
  if (store_.previous() == kDone && load_current() == kDone && stored_) return;
  store_.find("");
  load_current();
}

records::Outcome<> PhoneList::reopen() {
  records::Outcome<records::PhoneStore> store = opened();
  if (!store) return store.error();
  store_ = std::move(*store);
  return records::kGoOn;
}

records::Outcome<bool> PhoneList::commit(const records::Status& changed) {
  if (changed) return true;
  store_.close();
  if (records::Outcome<> reopened = reopen(); !reopened) return reopened.error();
  return false;
}

void PhoneList::find_shown() {
  if (!stored_) return;
  stored_ = store_.find_again(shown_);
}

records::Outcome<> PhoneList::save() {
  const records::PhoneRecord entry{form_.name, form_.address, form_.telephone};
  const records::Status saved = stored_ ? store_.replace_current(entry) : store_.add(entry);
  const records::Outcome<bool> committed = commit(saved);
  if (!committed) return committed.error();
  if (*committed) {
    blank();
    return records::kGoOn;
  }
  win_error(stored_ ? "Error updating the phone entry" : "Error adding the phone entry");
  // The typed entry stays on the form; the engine dropped the failed change,
  // so the entry it was typed over is stored as it was, and saving again
  // replaces it.
  find_shown();
  return records::kGoOn;
}

records::Outcome<> PhoneList::remove() {
  if (!stored_) return records::kGoOn;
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
  if (answer == 'Y') {
    const records::Outcome<bool> committed = commit(store_.remove_current());
    if (!committed) return committed.error();
    if (!*committed) win_error("Error deleting the phone entry");
  }
  store_.first();
  load_current();
  return records::kGoOn;
}

void PhoneList::search() {
  cur_show();
  win_open(12, 23, 15, 55, kBorderDouble, 0x70, 0x30);
  win_puts("Please enter search name:\n");
  std::string name;
  const int typed = con_get_string(name, static_cast<int>(records::kPhoneLineLength));
  win_close();
  if (typed < 0) return;
  store_.find(name);
  load_current();
}

records::Outcome<> PhoneList::print() {
  cur_hide();
  please_wait_show(settings_, calendar_window_);
  if (records::Outcome<> printed = phone_print(store_, settings_); !printed) return printed;
  first_entry();
  // The list stays open: the title lines come back over its banner.
  title_lines_show();
  return records::kGoOn;
}

records::Outcome<> PhoneList::setup() {
  // The dialog writes the parameter record back, through a store of its
  // own: the list's is closed meanwhile.
  store_.close();
  if (records::Outcome<bool> set = printer_modem_setup(settings_); !set) return set.error();
  win_close();
  if (records::Outcome<> reopened = reopen(); !reopened) return reopened;
  first_entry();
  return records::kGoOn;
}

records::Outcome<> PhoneList::run() {
  title_banner_draw(settings_, calendar_window_);
  win_open(10, 19, 17, 59, kBorderDouble, 4, 3);
  first_entry();
  for (;;) {
    records::Outcome<> step = records::kGoOn;
    switch (const int key = edit(); key) {
      case keys::Esc:
        cur_hide();
        win_close();
        store_.close();
        return records::kGoOn;
      case keys::Enter:
      case keys::CtrlEnter: step = save(); break;
      case keys::GreyPlus: blank(); break;
      case keys::GreyMinus: step = remove(); break;
      case keys::PgDn: next(); break;
      case keys::PgUp: previous(); break;
      case keys::CtrlHome: first_entry(); break;
      case keys::CtrlEnd:
        store_.last();
        load_current();
        break;
      case kAltS:
      case kCtrlS:
      case kAltF:
      case kCtrlF: search(); break;
      case kAltP: step = print(); break;
      case kAltD:
      case kCtrlD: phone_dial(form_.telephone, settings_); break;
      case kAltC: step = setup(); break;
      default: break;
    }
    if (!step) return step;
  }
}

}  // namespace

records::Outcome<> phone_list(ParameterRecord& settings, int calendar_window) {
  records::Outcome<records::PhoneStore> store = PhoneList::opened();
  if (!store) return store.error();
  return PhoneList(settings, calendar_window, std::move(*store)).run();
}
