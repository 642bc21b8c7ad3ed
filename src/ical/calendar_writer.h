// Notes and holidays written as iCalendar (RFC 5545) text through libical.
//
// A day's note is one all-day item: a VEVENT (DTSTART;VALUE=DATE, DTEND the
// next day, TRANSP:TRANSPARENT) or, asked for, a VJOURNAL (DTSTART only);
// SUMMARY its first non-blank row, DESCRIPTION the whole note: its rows
// without trailing blanks, in UTF-8, joined by line feeds. A fixed holiday is
// a yearly VEVENT with RRULE:FREQ=YEARLY;BYMONTH=m;BYMONTHDAY=d, a variable
// one with BYDAY=nWD (n 1-4, or -1 for the last), starting at its first day
// in 1980; its SUMMARY the two name lines, its DESCRIPTION the two lines on
// lines of their own, so that an import gives back both.
//
// Invariants:
//  1. A note without a non-blank character gives no item.
//  2. Every item holds UID, DTSTAMP and LAST-MODIFIED; the UIDs are those of
//     item_names.h, so the same note written twice gets the same UID.
//  3. A holiday's rule gives exactly the days the month grid shows it on
//     (February 29 only in leap years; the last weekday of a month for the
//     occurrence "last").
//  4. Each item is printed by libical as it is added, then freed; the
//     text is the VCALENDAR's opening lines (printed by libical too), the
//     items in the order added, and its END line. add_notes(_read) print
//     batches of notes on several threads, each item by itself (libical
//     keeps its temporary buffers and error state per thread; one item a
//     batch, its values set anew for each note), and gives the same text
//     as add_note called for each note in turn.
#pragma once

#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_dates.h"
#include "ical/ical_component.h"
#include "records/holiday_record.h"

namespace ical {

enum class NoteShape { kEvent, kJournal };

struct WriteOptions {
  std::string database_id;
  NoteShape shape = NoteShape::kEvent;
  std::time_t stamp = 0;  // DTSTAMP and LAST-MODIFIED
};

// The lines of a stored note (code page 437 rows of 74 characters) as an
// item holds them, and its first non-blank row without its blanks.
std::string note_description(std::string_view stored_text);
std::string note_summary(std::string_view stored_text);

// The year a holiday's yearly rule starts in.
inline constexpr int kHolidayFirstYear = 1980;

struct DatedNote {
  CalendarDate date;
  std::string_view stored_text;
};

class CalendarWriter {
 public:
  explicit CalendarWriter(WriteOptions options);

  // Adds the note's item; false when the note has nothing to show.
  bool add_note(const CalendarDate& date, std::string_view stored_text);
  // Adds the items of the notes, in their order, printed on other threads
  // (their texts read where they are); the number added.
  int add_notes(std::span<const DatedNote> notes);
  // The same for the notes read gives its visit as it reads them, printed
  // while the reading goes on; each note's text must last until the call
  // ends.
  using NoteVisit = std::function<void(const DatedNote&)>;
  int add_notes_read(const std::function<void(const NoteVisit&)>& read);
  // Adds the holiday's item; false for a holiday no day can have.
  bool add_holiday(const records::HolidayRecord& holiday);

  // Where the text goes, piece by piece in order, once the writer is given
  // one; false when it could not take a piece.
  using TextSink = std::function<bool(std::string_view)>;
  // From now on the text goes to sink instead of being kept: what was
  // printed before at the next add_notes or finish, each batch of
  // notes as soon as it and every batch before it are printed, and finish()
  // sends the rest and the END line. Once sink refused a piece nothing more
  // is sent, and finish() is false.
  void send_to(TextSink sink);
  bool finish();

  int items() const { return items_; }
  // The VCALENDAR with every item added (and not sent), as text.
  std::string text() const;
  // The same, leaving the writer without its items.
  std::string take_text();

 private:
  WriteOptions options_;
  icaltimetype stamp_;  // DTSTAMP and LAST-MODIFIED as libical holds them
  // BEGIN:VCALENDAR and its properties, then the items printed in order;
  // the text is these pieces one after another, and the END line.
  std::vector<std::string> pieces_;
  int items_ = 0;
  TextSink sink_;
  bool sink_refused_ = false;

  // A printed piece to the sink, or kept.
  void put(std::string&& piece);
  // A piece to the sink.
  void send(std::string_view piece);
  // Every piece kept to the sink, and a new piece to print on.
  void send_kept();
};

}  // namespace ical
