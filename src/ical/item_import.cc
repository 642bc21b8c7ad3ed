// Items to notes and holidays.
#include "ical/item_import.h"

#include <string_view>

#include "ical/item_names.h"
#include "ical/note_lines.h"
#include "records/schema.h"

namespace ical {
namespace {

// Sorts one calendar item into exactly one fate by testing cases in a fixed order: holiday,
// repeat, no usable day, this database's own note, and last the rows of an item made elsewhere.
// The first case that fits decides, so a yearly item with holidays off goes on to the repeat test.
// Both note paths end in rows_or_reason, which gives either all the rows or kText with a reason
// and no rows.
ItemPlan rows_or_reason(ItemPlan plan, std::string_view lines) {
  auto rows = note_rows(lines);
  if (!rows.ok()) {
    plan.fate = ItemFate::kText;
    plan.reason = rows.error().text();
    plan.rows.clear();
    return plan;
  }
  plan.rows.insert(plan.rows.end(), rows->begin(), rows->end());
  return plan;
}

// The two name lines of a holiday: the lines this database wrote, else the
// summary cut after its last blank within ten characters.
std::pair<std::string, std::string> name_lines(const CalendarItem& item, bool own) {
  if (own) {
    // Own names split at the first line feed; a description without one falls through to the
    // summary.
    const std::size_t split = item.description.find('\n');
    if (split != std::string::npos) {
      return {item.description.substr(0, split), item.description.substr(split + 1)};
    }
  }
  const std::string_view summary = item.summary;
  const std::size_t width = records::kHolidayNameLength;
  if (summary.size() <= width) return {std::string(summary), ""};
  // The search starts at index 10, so a blank right after ten full characters still counts. "Flag
  // Day of all" has its last such blank at 8 and gives "Flag Day" and "of all".
  std::size_t cut = summary.rfind(' ', width);
  if (cut == std::string_view::npos || cut == 0) cut = width;
  std::string_view rest = summary.substr(cut);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {std::string(summary.substr(0, cut)), std::string(rest)};
}

bool own_holiday(const CalendarItem& item, const records::HolidayRecord& holiday,
                 const std::string& database_id) {
  // The UID is rebuilt from the item's present rule, so an item whose rule now names another day
  // no longer matches and takes its names from the summary.
  return item.uid == holiday_uid(database_id, holiday);
}

}  // namespace

ItemPlan plan_item(const CalendarItem& item, const ImportSettings& settings) {
  ItemPlan plan;
  if (item.yearly_holiday && settings.holidays) {
    plan.fate = ItemFate::kHoliday;
    const records::HolidayRecord& shape = *item.yearly_holiday;
    const auto [line1, line2] = name_lines(item, own_holiday(item, shape, settings.database_id));
    auto first = note_rows(line1);
    auto second = note_rows(line2);
    if (!first.ok() || !second.ok()) {
      plan.fate = ItemFate::kText;
      plan.reason = (!first.ok() ? first.error() : second.error()).text();
      return plan;
    }
    // Empty text gives no rows at all, hence the test before front(). Only the first row is used.
    const std::string one = first->empty() ? std::string() : first->front();
    const std::string two = second->empty() ? std::string() : second->front();
    plan.holiday = shape.kind == records::RecordKind::FixedHoliday
                       ? records::fixed_holiday(shape.month, shape.day, one, two)
                       : records::variable_holiday(shape.month, shape.occurrence, shape.weekday,
                                                   one, two);
    return plan;
  }
  if (!item.rule.empty() || item.other_recurrence) {
    plan.fate = ItemFate::kRepeating;
    return plan;
  }
  if (!item.date || item.date->year < 1 || item.date->year > 9999) {
    plan.fate = ItemFate::kNoDay;
    return plan;
  }
  plan.date = *item.date;
  // The date inside the UID only settles whose note it is; plan.date stays the item's own date.
  if (own_note_date(item.uid, settings.database_id)) {
    plan.fate = ItemFate::kOwnNote;
    return rows_or_reason(std::move(plan), item.description);
  }
  plan.fate = ItemFate::kRows;
  std::string first = item.summary;
  if (!item.start_time.empty()) first = item.start_time + " " + first;
  // The nag string goes on after the time, so it begins the row: "** 09:30 Pay rent".
  if (item.kind == ItemKind::kTodo && !item.completed) first = settings.nag_string + " " + first;
  std::string lines = first;
  if (!item.description.empty() && item.description != item.summary) {
    lines += "\n" + item.description;
  }
  return rows_or_reason(std::move(plan), lines);
}

}  // namespace ical
