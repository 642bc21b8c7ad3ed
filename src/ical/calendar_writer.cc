// The VCALENDAR of notes and holidays, printed item by item.
#include "ical/calendar_writer.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "holidays/holiday_lists.h"
#include "ical/item_names.h"
#include "ical/note_lines.h"
#include "platform/text_file.h"
#include "records/note_record.h"

namespace ical {
namespace {

// A DATE property: libical's date values hold years up to 3000; a later
// year is given as the property's text, which its reader takes for every
// four-digit year.
icaltimetype date_value(const CalendarDate& date) {
  icaltimetype value = icaltime_null_date();
  value.year = date.year;
  value.month = date.month;
  value.day = date.day;
  return value;
}

icalproperty* date_property(icalproperty_kind kind, const CalendarDate& date) {
  if (date.year >= 1 && date.year <= 3000) {
    const icaltimetype value = date_value(date);
    return kind == ICAL_DTSTART_PROPERTY ? icalproperty_new_dtstart(value)
                                         : icalproperty_new_dtend(value);
  }
  const std::string line = std::string(kind == ICAL_DTSTART_PROPERTY ? "DTSTART" : "DTEND") +
                           ";VALUE=DATE:" + date_key(date.year, date.month, date.day);
  return icalproperty_new_from_string(line.c_str());
}

void add_date(icalcomponent* item, icalproperty_kind kind, const CalendarDate& date) {
  icalcomponent_add_property(item, date_property(kind, date));
}

CalendarDate next_day(const CalendarDate& date) {
  if (date.day < month_length(date.year, date.month)) return {date.year, date.month, date.day + 1};
  if (date.month < 12) return {date.year, date.month + 1, 1};
  return {date.year + 1, 1, 1};
}

// The end of an all-day item: the next day, or a day's length for the last
// day a four-digit year can name.
void add_day_end(icalcomponent* item, const CalendarDate& date) {
  const CalendarDate end = next_day(date);
  if (end.year <= 9999) {
    add_date(item, ICAL_DTEND_PROPERTY, end);
  } else {
    icalcomponent_add_property(item, icalproperty_new_duration(icaldurationtype_from_int(86400)));
  }
}

icaltimetype utc_value(std::time_t stamp) {
  return icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void stamp_item(icalcomponent* item, const std::string& uid, const icaltimetype& stamp) {
  icalcomponent_set_uid(item, uid.c_str());
  icalcomponent_set_dtstamp(item, stamp);
  icalcomponent_add_property(item, icalproperty_new_lastmodified(stamp));
}

// Prints the item and frees it.
void print_item(Component item, std::string& out) {
  char* buffer = icalcomponent_as_ical_string_r(item.get());
  if (buffer == nullptr) return;
  out += buffer;
  icalmemory_free_buffer(buffer);
}

// The note's item printed onto out; false when the note has nothing to show.
bool print_note(const WriteOptions& options, const icaltimetype& stamp, const CalendarDate& date,
                std::string_view stored_text, std::string& out) {
  const std::string summary = note_summary(stored_text);
  if (summary.empty()) return false;
  const bool journal = options.shape == NoteShape::kJournal;
  Component item(journal ? icalcomponent_new_vjournal() : icalcomponent_new_vevent());
  stamp_item(item.get(), note_uid(options.database_id, date), stamp);
  add_date(item.get(), ICAL_DTSTART_PROPERTY, date);
  if (!journal) {
    add_day_end(item.get(), date);
    icalcomponent_add_property(item.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  }
  icalcomponent_set_summary(item.get(), summary.c_str());
  icalcomponent_set_description(item.get(), note_description(stored_text).c_str());
  print_item(std::move(item), out);
  return true;
}

// A note's item made once for many notes: the properties every note has,
// in print_note's order, their values set anew for each note and the item
// printed again. For a day whose item libical's dates hold (the day and
// the next in years up to 3000) it prints what print_note prints, without
// making and freeing the item and its properties for each note.
class NoteItem {
 public:
  NoteItem(const WriteOptions& options, const icaltimetype& stamp)
      : options_(options),
        journal_(options.shape == NoteShape::kJournal),
        item_(journal_ ? icalcomponent_new_vjournal() : icalcomponent_new_vevent()) {
    const icaltimetype day = icaltime_null_date();
    uid_ = added(icalproperty_new_uid(""));
    added(icalproperty_new_dtstamp(stamp));
    added(icalproperty_new_lastmodified(stamp));
    start_ = added(icalproperty_new_dtstart(day));
    if (!journal_) {
      end_ = added(icalproperty_new_dtend(day));
      added(icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    }
    summary_ = added(icalproperty_new_summary(""));
    description_ = added(icalproperty_new_description(""));
  }

  static bool holds(const CalendarDate& date) {
    return date.year >= 1 && (date.year < 3000 || (date.year == 3000 && date.month * 100 + date.day < 1231));
  }

  // As print_note, for a day holds() is true of.
  bool print(const CalendarDate& date, std::string_view stored_text, std::string& out) {
    const std::string summary = note_summary(stored_text);
    if (summary.empty()) return false;
    icalproperty_set_uid(uid_, note_uid(options_.database_id, date).c_str());
    icalproperty_set_dtstart(start_, date_value(date));
    if (!journal_) icalproperty_set_dtend(end_, date_value(next_day(date)));
    icalproperty_set_summary(summary_, summary.c_str());
    icalproperty_set_description(description_, note_description(stored_text).c_str());
    char* buffer = icalcomponent_as_ical_string_r(item_.get());
    if (buffer == nullptr) return true;
    out += buffer;
    icalmemory_free_buffer(buffer);
    return true;
  }

 private:
  icalproperty* added(icalproperty* property) {
    icalcomponent_add_property(item_.get(), property);
    return property;
  }

  const WriteOptions& options_;
  const bool journal_;
  Component item_;
  icalproperty* uid_ = nullptr;
  icalproperty* start_ = nullptr;
  icalproperty* end_ = nullptr;
  icalproperty* summary_ = nullptr;
  icalproperty* description_ = nullptr;
};

constexpr const char* kWeekdayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr std::string_view kCalendarEnd = "END:VCALENDAR\r\n";

// The notes are handed out in batches; each batch is printed by one of the
// workers (as many as the machine has processors, at most kMostThreads),
// started as the batches come.
// The printed text of a batch given on is kept for a later batch, so that
// the printing reuses memory already in use instead of fresh pages.
constexpr std::size_t kBatchNotes = 128;
constexpr unsigned kMostThreads = 32;

struct Batch {
  std::vector<DatedNote> notes;  // their texts last until the printer finishes
  std::size_t text_bytes = 0;
  std::string printed;
  int items = 0;
  bool done = false;  // printed (under the printer's mutex)
};

void print_batch(const WriteOptions& options, const icaltimetype& stamp, Batch& batch) {
  NoteItem item(options, stamp);
  const auto print = [&](const CalendarDate& date, std::string_view text) {
    const bool printed = NoteItem::holds(date) ? item.print(date, text, batch.printed)
                                               : print_note(options, stamp, date, text, batch.printed);
    if (printed) ++batch.items;
  };
  for (const DatedNote& note : batch.notes) print(note.date, note.stored_text);
}

// Gives each batch, printed, to `printed` on the thread that adds the
// notes, in the order the notes came, as soon as it and every batch before
// it are printed.
class BatchPrinter {
 public:
  BatchPrinter(const WriteOptions& options, const icaltimetype& stamp,
               std::function<void(Batch&)> printed)
      : options_(options),
        stamp_(stamp),
        printed_(std::move(printed)),
        most_workers_(std::min(std::max(1u, std::thread::hardware_concurrency()), kMostThreads)),
        filling_(std::make_unique<Batch>()) {}
  ~BatchPrinter() { close(); }

  // A note whose text lasts until finish().
  void add(const DatedNote& note) {
    filling_->notes.push_back(note);
    filling_->text_bytes += note.stored_text.size();
    if (filling_->notes.size() == kBatchNotes) {
      hand_over();
      give(false);
    }
  }

  // Gives every batch left, waiting for the workers.
  void finish() {
    if (!filling_->notes.empty()) {
      if (workers_.empty()) {
        // Too few notes for a worker: printed here.
        print_batch(options_, stamp_, *filling_);
        filling_->done = true;
        const std::lock_guard lock(mutex_);
        batches_.push_back(std::move(filling_));
      } else {
        hand_over();
      }
    }
    give(true);
    close();
  }

 private:
  void hand_over() {
    {
      const std::lock_guard lock(mutex_);
      batches_.push_back(std::move(filling_));
    }
    filling_ = std::make_unique<Batch>();
    if (workers_.size() < most_workers_) {
      workers_.emplace_back([this] { work(); });
    } else {
      ready_.notify_one();
    }
  }

  void work() {
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return next_ < batches_.size() || closed_; });
        if (next_ == batches_.size()) return;
        batch = batches_[next_++].get();
        if (!spare_.empty()) {
          batch->printed = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      batch->printed.reserve(batch->text_bytes + batch->text_bytes / 8 + batch->notes.size() * 400);
      print_batch(options_, stamp_, *batch);
      {
        const std::lock_guard lock(mutex_);
        batch->done = true;
      }
      done_.notify_one();
    }
  }

  // Gives the batches printed in order; with `wait`, every batch, waiting
  // for each to be printed.
  void give(bool wait) {
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        if (given_ == batches_.size()) return;
        if (!batches_[given_]->done) {
          if (!wait) return;
          done_.wait(lock, [&] { return batches_[given_]->done; });
        }
        batch = batches_[given_++].get();
      }
      printed_(*batch);
      // What was given is not kept; its memory prints a later batch.
      batch->printed.clear();
      const std::lock_guard lock(mutex_);
      spare_.push_back(std::move(batch->printed));
      batches_[given_ - 1].reset();
    }
  }

  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
    workers_.clear();  // joins
  }

  const WriteOptions& options_;
  const icaltimetype& stamp_;
  const std::function<void(Batch&)> printed_;
  const std::size_t most_workers_;
  std::unique_ptr<Batch> filling_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a batch to print, or the end
  std::condition_variable done_;   // a batch printed
  std::vector<std::unique_ptr<Batch>> batches_;  // handed over (under mutex_); given ones null
  std::size_t next_ = 0;                         // the first batch no worker took
  std::size_t given_ = 0;                        // the first batch not given
  std::vector<std::string> spare_;               // printed texts given on (under mutex_)
  bool closed_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace

std::string note_description(std::string_view stored_text) { return note_lines(stored_text); }

std::string note_summary(std::string_view stored_text) {
  // A zero byte is a blank, as the stored rows read it.
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  for (std::size_t at = 0; at < stored_text.size(); at += records::kNoteRowWidth) {
    const std::string_view row = stored_text.substr(at, records::kNoteRowWidth);
    std::size_t first = 0;
    std::size_t last = row.size();
    while (first < last && blank(row[first])) ++first;
    while (last > first && blank(row[last - 1])) --last;
    if (first == last) continue;
    std::string text(row.substr(first, last - first));
    std::replace(text.begin(), text.end(), '\0', ' ');
    return platform::utf8_from_cp437(text);
  }
  return {};
}

CalendarWriter::CalendarWriter(WriteOptions options)
    : options_(std::move(options)), stamp_(utc_value(options_.stamp)) {
  Component calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(),
                             icalproperty_new_prodid(std::string(kProductId).c_str()));
  std::string head = component_text(calendar.get());
  head.resize(head.rfind(kCalendarEnd));
  pieces_.push_back(std::move(head));
}

bool CalendarWriter::add_note(const CalendarDate& date, std::string_view stored_text) {
  if (!print_note(options_, stamp_, date, stored_text, pieces_.back())) return false;
  ++items_;
  return true;
}

void CalendarWriter::send_to(TextSink sink) { sink_ = std::move(sink); }

void CalendarWriter::put(std::string&& piece) {
  if (!sink_) {
    pieces_.push_back(std::move(piece));
  } else {
    send(piece);
  }
}

void CalendarWriter::send(std::string_view piece) {
  if (!sink_refused_ && !piece.empty()) sink_refused_ = !sink_(piece);
}

void CalendarWriter::send_kept() {
  std::vector<std::string> kept = std::move(pieces_);
  pieces_.assign(1, std::string());
  for (std::string& piece : kept) put(std::move(piece));
}

bool CalendarWriter::finish() {
  if (!sink_) return true;
  send_kept();
  put(std::string(kCalendarEnd));
  return !sink_refused_;
}

int CalendarWriter::add_notes(std::span<const DatedNote> notes) {
  return add_notes_read([&](const NoteVisit& visit) {
    for (const DatedNote& note : notes) visit(note);
  });
}

int CalendarWriter::add_notes_read(const std::function<void(const NoteVisit&)>& read) {
  if (sink_) send_kept();
  int added = 0;
  {
    BatchPrinter printer(options_, stamp_, [&](Batch& batch) {
      added += batch.items;
      if (sink_) {
        send(batch.printed);
      } else {
        put(std::move(batch.printed));
      }
    });
    read([&](const DatedNote& note) { printer.add(note); });
    printer.finish();
  }
  items_ += added;
  return added;
}

bool CalendarWriter::add_holiday(const records::HolidayRecord& holiday) {
  if (!records::holiday_is_valid(holiday)) return false;
  const bool fixed = holiday.kind == records::RecordKind::FixedHoliday;
  CalendarDate first{kHolidayFirstYear, holiday.month, 1};
  std::string rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(holiday.month);
  if (fixed) {
    first.day = holiday.day;
    rule += ";BYMONTHDAY=" + std::to_string(holiday.day);
  } else {
    const int first_weekday = weekday(day_number(holiday.month, 1, kHolidayFirstYear));
    first.day = variable_holiday_day(holiday.occurrence - 1, holiday.weekday - 1, first_weekday,
                                     month_length(kHolidayFirstYear, holiday.month));
    const int position = holiday.occurrence == 5 ? -1 : holiday.occurrence;
    rule += ";BYDAY=" + std::to_string(position) + kWeekdayNames[holiday.weekday - 1];
  }
  const std::string line1 = platform::utf8_from_cp437(trimmed(holiday.line1));
  const std::string line2 = platform::utf8_from_cp437(trimmed(holiday.line2));
  const std::string summary = line2.empty() ? line1 : line1.empty() ? line2 : line1 + " " + line2;

  Component item(icalcomponent_new_vevent());
  stamp_item(item.get(), holiday_uid(options_.database_id, holiday), stamp_);
  add_date(item.get(), ICAL_DTSTART_PROPERTY, first);
  add_day_end(item.get(), first);
  icalcomponent_add_property(item.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  icalcomponent_add_property(item.get(),
                             icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
  icalcomponent_set_summary(item.get(), summary.c_str());
  icalcomponent_set_description(item.get(), (line1 + "\n" + line2).c_str());
  icalcomponent_add_property(item.get(), icalproperty_new_categories("HOLIDAY"));
  print_item(std::move(item), pieces_.back());
  ++items_;
  return true;
}

std::string CalendarWriter::text() const {
  std::size_t size = kCalendarEnd.size();
  for (const std::string& piece : pieces_) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string& piece : pieces_) text += piece;
  text += kCalendarEnd;
  return text;
}

std::string CalendarWriter::take_text() {
  std::string text = this->text();
  pieces_.resize(1);
  items_ = 0;
  return text;
}

}  // namespace ical
