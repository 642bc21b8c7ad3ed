// Reading and writing the parameter record.
#include "core/parameters_io.h"

#include <string>

#include "core/parameter_record.h"
#include "records/parameter_block.h"
#include "records/settings_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

bool colour_question() {
  win_open(10, 24, 15, 57, kBorderDouble, 4, 0x1F);
  win_print_at(1, 1, 0x1E, "Do you see YELLOW letters on a");
  win_print_at(2, 1, 0x1E, "BLUE background? (Y or N) Y");
  win_goto(2, 27);
  win_text_attr(0x1E);
  cur_show();
  const int answer = win_get_yes_no('Y');
  cur_hide();
  win_close();
  return answer != 0;
}

records::Outcome<SettingsLoad> parameters_load(ParameterRecord& settings,
                                               const std::function<bool()>& sees_colour) {
  records::Outcome<records::SettingsStore> opened =
      records::opened_or_end(records::SettingsStore::open(), records::StoreUse::kSettingsRead);
  if (!opened) return opened.error();
  records::SettingsStore& store = *opened;
  SettingsLoad loaded;
  const records::Result<records::StoredSettings> stored = store.load();
  // A record that cannot be looked up counts as none: a new one is stored.
  if (!stored && stored.error().step == records::StoreStep::kRead) {
    store.close();
    return records::program_end(records::StoreUse::kSettingsReadFailed);
  }
  if (stored && stored->state == records::StoredSettings::State::kCurrent) {
    settings = stored->block;
    // A record longer than its fixed length is read as that length and
    // written back so, keeping the settings it begins with.
    if (stored->oversized && !store.save(settings)) loaded.not_written = true;
  } else {
    // The default values first, then the colour set the user's screen shows.
    settings = parameters_defaults(false);
    const bool colour = sees_colour();
    if (colour) {
      colours_set_colour(settings);
    } else {
      colours_set_monochrome(settings);
    }
    // In place of a record of another version, in one commit.
    if (!store.create(settings) || !store.close()) loaded.not_written = true;
  }
  store.close();
  return loaded;
}

records::Outcome<> parameters_save(const ParameterRecord& settings) {
  records::Outcome<records::SettingsStore> opened =
      records::opened_or_end(records::SettingsStore::open(), records::StoreUse::kSettingsWrite);
  if (!opened) return opened.error();
  records::SettingsStore& store = *opened;
  const records::Result<bool> saved = store.save(settings);
  if (saved) return records::kGoOn;  // written, or there is no record to write over
  const records::StoreStep step = saved.error().step;
  // A record that cannot be looked up is not written.
  if (step == records::StoreStep::kIndex || step == records::StoreStep::kFind) {
    return records::kGoOn;
  }
  store.close();
  return records::program_end(records::StoreUse::kSettingsWriteFailed);
}
