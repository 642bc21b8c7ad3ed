// The fixed-holiday dialog: "Date:" (mm/dd) and two "Holiday name:" lines in
// a window at screen rows 10-14, columns 24-50; ENTER on the last line (or
// Ctrl-ENTER) saves, ESC leaves without saving.
#include <string>
#include <string_view>

#include "calendar/month_grid.h"
#include "help/help.h"
#include "holidays/dialogs/holiday_dialog.h"
#include "holidays/dialogs/holiday_store.h"
#include "records/holiday_record.h"
#include "records/schema.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/form.h"
#include "screen/window.h"

namespace {

constexpr int kHolidayHelp = 16;
constexpr int kLabelAttr = 14;
constexpr int kFieldCol = 14;
constexpr std::string_view kDatePicture = "##'/'##";
constexpr std::string_view kNamePicture = "**********";

struct TypedHoliday {
  std::string date;  // four digits, month then day; blank when none typed
  std::string line1;
  std::string line2;
};

// Runs the form once. mode 0 starts every field blank, 1 shows what the
// holiday holds. False when it was left with ESC.
bool form_run(TypedHoliday& typed, int mode) {
  win_open(10, 24, 14, 50, kBorderDouble, 4, 7);
  win_print_at(0, 0, kLabelAttr, "Date:");
  win_print_at(1, 0, kLabelAttr, "Holiday name:");
  win_print_at(2, 0, kLabelAttr, "Holiday name:");
  form_begin(7, 0x70);
  form_field(0, kFieldCol, typed.date, kDatePicture, 0, mode, holiday_date_valid);
  form_field(1, kFieldCol, typed.line1, kNamePicture, 0, mode);
  form_field(2, kFieldCol, typed.line2, kNamePicture, 0, mode);
  const int result = form_read();
  win_close();
  return result == 0;
}

int number_at(const std::string& digits, std::size_t at) {
  return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
}

}  // namespace

records::Outcome<> fixed_holiday_dialog() {
  help_push_current();
  help_category_set(kHolidayHelp);
  records::Outcome<records::HolidaysStore> opened =
      records::opened_or_end(records::HolidaysStore::open(), records::StoreUse::kHolidaySet);
  if (!opened) return opened.error();
  records::HolidaysStore& store = *opened;
  TypedHoliday typed;
  bool shown_changed = false;
  for (int mode = 0; form_run(typed, mode); mode = 1) {
    // The form lets an all-blank field pass; a holiday needs its date.
    if (typed.date.find_first_not_of(' ') == std::string::npos) {
      win_error("Type the date of the holiday as mm/dd.");
      continue;
    }
    const records::HolidayRecord holiday = records::fixed_holiday(
        number_at(typed.date, 0), number_at(typed.date, 2), typed.line1, typed.line2);
    const records::Outcome<HolidaySave> saved = holiday_save(store, holiday);
    if (!saved) return saved.error();
    if (*saved == HolidaySave::kNotShown) {
      win_error(kFixedNotShownText);
    } else {
      shown_changed = true;
    }
    break;
  }
  store.close();
  help_pop();
  cur_hide();
  // The main loop fills the month afresh with the new list.
  if (shown_changed) month_refill_request();
  return records::kGoOn;
}
