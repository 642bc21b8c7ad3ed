// The variable-holiday dialog: a menu (screen rows 10-16, columns 32-47) of
// " Day of week", " which One", " which Month", " holiday Name" and
// " Accept" over a summary window (rows 18-20, columns 22-57) that reads
// the choices of this use as a sentence ("Last      Monday    in  May").
//
// Each item's handler asks for its choice in a window of its own, writes it
// into the remembered choices (core/app_state.h) and the summary, and queues
// Down so that the bar moves on to the next item; ESC there queues ESC, so
// that the menu ends too and the dialog stores nothing. " Accept" saves once
// month, occurrence and weekday are chosen, and ends the menu.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "help/help.h"
#include "holidays/dialogs/holiday_dialog.h"
#include "holidays/dialogs/holiday_store.h"
#include "platform/bios_keys.h"
#include "records/holiday_record.h"
#include "records/schema.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/keyboard.h"
#include "screen/menu.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

constexpr int kHolidayHelp = 16;
constexpr int kSummaryAttr = 15;
constexpr int kSubMenuBorderAttr = 4;
constexpr int kMenuInsideAttr = 0x30;
constexpr int kDisabledAttr = 7;
constexpr int kItemSpacing = 5;
constexpr std::string_view kNamePicture = "**********";

// The summary line's places: occurrence, weekday, "in", month.
constexpr int kOccurrenceCol = 0;
constexpr int kWeekdayCol = 10;
constexpr int kInCol = 20;
constexpr int kMonthCol = 24;
constexpr int kSummaryWidth = 10;

struct Choice {
  std::string_view item;  // the sub-menu's item text
  int letter;
  std::string_view summary;  // what the summary line says for it
};

constexpr std::array<Choice, 7> kWeekdays = {{
    {"Sun", 'S', "Sunday"},
    {"Mon", 'M', "Monday"},
    {"Tue", 'T', "Tuesday"},
    {"Wed", 'W', "Wednesday"},
    {"tHu", 'H', "Thursday"},
    {"Fri", 'F', "Friday"},
    {"sAt", 'A', "Saturday"},
}};

constexpr std::array<Choice, 5> kOccurrences = {{
    {"1st", '1', "First"},
    {"2nd", '2', "Second"},
    {"3rd", '3', "Third"},
    {"4th", '4', "Fourth"},
    {"Last", 'L', "Last"},
}};

constexpr std::array<Choice, 12> kMonths = {{
    {"Jan", 'J', "January"},
    {"Feb", 'F', "February"},
    {"Mar", 'M', "March"},
    {"Apr", 'A', "April"},
    {"maY", 'Y', "May"},
    {"jUn", 'U', "Jun"},
    {"juL", 'L', "July"},
    {"auG", 'G', "August"},
    {"Sep", 'S', "September"},
    {"Oct", 'O', "October"},
    {"Nov", 'N', "November"},
    {"Dec", 'D', "December"},
}};

// The colours of the dialog's menus, from the settings.
struct MenuColours {
  int item;
  int hotkey;
  int bar;
};

MenuColours menu_colours(const ParameterRecord& p) {
  const int fg = p.byte(param::menu_fg);
  const int bg = p.byte(param::menu_bg);
  return {fg | ((bg * 16) & 0x7F), p.byte(param::menu_hotkey_attr), bg | ((fg * 16) & 0x7F)};
}

class VariableDialog {
 public:
  VariableDialog(records::HolidaysStore& store, const ParameterRecord& settings)
      : store_(store), settings_(settings) {}

  // Runs the menu; true when a holiday was stored or removed.
  bool run() {
    summary_ = win_open(18, 22, 20, 57, kBorderDouble, 4, kSummaryAttr);
    const MenuColours colours = menu_colours(settings_);
    menu_begin(10, 32, 16, 47, kBorderSingle, 0x34, kMenuInsideAttr);
    menu_item(0, 0, " Day of week", 'D', 'D', 0, [this](int) { return weekday_choose(); });
    menu_item(1, 0, " which One", 'O', 'O', 0, [this](int) { return occurrence_choose(); });
    menu_item(2, 0, " which Month", 'M', 'M', 0, [this](int) { return month_choose(); });
    menu_item(3, 0, " holiday Name", 'N', 'N', 0, [this](int) { return names_enter(); });
    menu_item(4, 0, " Accept", 'A', 'A', 0, [this](int) { return accept(); });
    menu_end('D', kMenuAcross | kMenuUpDown | kMenuWrap, 14, kMenuTextLeft, colours.item,
             colours.hotkey, kDisabledAttr, colours.bar);
    menu_get();
    win_activate(summary_);
    win_close();
    return changed_;
  }

  // The program's end when a save could not be made (the menu ended there).
  const std::optional<records::ProgramEnd>& end() const { return end_; }

 private:
  // A horizontal sub-menu of choices at screen rows 6-8; the chosen index
  // (0-based), -1 on ESC.
  template <std::size_t N>
  int pick(int left, int right, const std::array<Choice, N>& choices) const {
    const MenuColours colours = menu_colours(settings_);
    menu_begin(6, left, 8, right, kBorderSingle, kSubMenuBorderAttr, kMenuInsideAttr);
    for (std::size_t i = 0; i < N; ++i) {
      menu_item(0, static_cast<int>(i) * kItemSpacing, choices[i].item, choices[i].letter,
                static_cast<int>(i) + 1);
    }
    menu_end(1, kMenuAcross | kMenuUpDown | kMenuWrap, 0, kMenuTextLeft, colours.item,
             colours.hotkey, kDisabledAttr, colours.bar);
    const int tag = menu_get();
    return tag < 0 ? -1 : tag - 1;
  }

  void summary_write(int col, std::string_view text) {
    std::string padded(text);
    padded.resize(kSummaryWidth, ' ');
    win_print_in(summary_, 0, col, kSummaryAttr, padded);
  }

  // After a choice the bar moves on; after ESC the menu ends as well.
  static int chosen(bool done) {
    kbd_push(done ? keys::Down : keys::Esc);
    return 0;
  }

  int weekday_choose() {
    const int at = pick(23, 57, kWeekdays);
    if (at < 0) return chosen(false);
    variable_holiday_choices().weekday = at + 1;
    summary_write(kWeekdayCol, kWeekdays[static_cast<std::size_t>(at)].summary);
    return chosen(true);
  }

  int occurrence_choose() {
    const int at = pick(27, 53, kOccurrences);
    if (at < 0) return chosen(false);
    variable_holiday_choices().occurrence = at + 1;
    summary_write(kOccurrenceCol, kOccurrences[static_cast<std::size_t>(at)].summary);
    return chosen(true);
  }

  int month_choose() {
    const int at = pick(9, 69, kMonths);
    if (at < 0) return chosen(false);
    variable_holiday_choices().month = at + 1;
    win_print_in(summary_, 0, kInCol, kSummaryAttr, "in");
    summary_write(kMonthCol, kMonths[static_cast<std::size_t>(at)].summary);
    return chosen(true);
  }

  int names_enter() {
    win_open(5, 27, 8, 53, kBorderDouble, 4, 7);
    win_print_at(0, 0, 14, "Holiday name:");
    win_print_at(1, 0, 14, "Holiday name:");
    std::string line1;
    std::string line2;
    form_begin(7, 0x70);
    form_field(0, 14, line1, kNamePicture, 0, 0);
    form_field(1, 14, line2, kNamePicture, 0, 0);
    const int result = form_read();
    win_close();
    cur_hide();
    if (result != 0) return chosen(false);
    VariableHolidayChoices& choices = variable_holiday_choices();
    choices.line1 = line1;
    choices.line2 = line2;
    return chosen(true);
  }

  // Saves the holiday of the remembered choices; with month, occurrence or
  // weekday not chosen yet it says which and the dialog goes on.
  int accept() {
    const VariableHolidayChoices& choices = variable_holiday_choices();
    std::vector<std::string_view> missing;
    if (choices.weekday == 0) missing.push_back("the Day of week");
    if (choices.occurrence == 0) missing.push_back("which One");
    if (choices.month == 0) missing.push_back("which Month");
    if (!missing.empty()) {
      std::string text = "Choose";
      for (std::size_t i = 0; i < missing.size(); ++i) {
        text += i == 0 ? " " : i + 1 == missing.size() ? " and " : ", ";
        text += missing[i];
      }
      win_error(text + "\nbefore you accept the holiday.");
      return 0;
    }
    const records::HolidayRecord holiday = records::variable_holiday(
        choices.month, choices.occurrence, choices.weekday, choices.line1, choices.line2);
    const records::Outcome<HolidaySave> saved = holiday_save(store_, holiday);
    if (!saved) {
      end_ = saved.error();
      return 1;
    }
    if (*saved == HolidaySave::kNotShown) {
      win_error(kVariableNotShownText);
    } else {
      changed_ = true;
    }
    return 1;
  }

  records::HolidaysStore& store_;
  const ParameterRecord& settings_;
  int summary_ = 0;
  bool changed_ = false;
  std::optional<records::ProgramEnd> end_;  // the end a save gave back
};

}  // namespace

records::Outcome<> variable_holiday_dialog(const ParameterRecord& settings) {
  help_push_current();
  help_category_set(kHolidayHelp);
  records::Outcome<records::HolidaysStore> opened =
      records::opened_or_end(records::HolidaysStore::open(), records::StoreUse::kHolidaySet);
  if (!opened) return opened.error();
  records::HolidaysStore& store = *opened;
  VariableDialog dialog(store, settings);
  const bool changed = dialog.run();
  if (dialog.end()) return *dialog.end();
  store.close();
  // The main loop fills the month afresh with the new list.
  if (changed) month_refill_request();
  help_pop();
  cur_hide();
  return records::kGoOn;
}
