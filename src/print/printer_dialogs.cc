// The notes and calendar printer dialog and the phone printer and modem
// dialog of printer_dialogs.h. Every field is edited in mode 1 (starting
// with the setting's text); labels at column 0, fields at column 21.
#include "print/printer_dialogs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "platform/os/serial_speeds.h"
#include "print/printer_fields.h"
#include "print/printer_settings.h"
#include "print/setup_string.h"
#include "screen/form.h"
#include "screen/window.h"

namespace {

constexpr int kDialogAttr = 0x70;
constexpr int kFieldCol = 21;
// The windows reach to column 44, so that the setup string's 20 positions
// after column 21 lie inside.
constexpr int kDialogLeft = 2;
constexpr int kDialogRight = 44;
constexpr std::size_t kSetupTextKept = 256;

constexpr std::string_view kPortPicture = "****";
constexpr std::string_view kNamePicture = "***************";
constexpr std::string_view kSetupPicture = "********************";
constexpr std::string_view kNumberPicture = "**";

// A modem port name and the port's address, interrupt vector and mask.
struct ModemPort {
  std::string_view name;
  std::uint16_t base;
  std::uint16_t vector;
  std::uint16_t mask;
};
constexpr std::array<ModemPort, 4> kModemPorts = {{
    {"COM1", 0x3F8, 0x0C, 0xEF},
    {"COM2", 0x2F8, 0x0B, 0xF7},
    {"COM3", 0x3E8, 0x0C, 0xEF},
    {"COM4", 0x2E8, 0x0B, 0xF7},
}};

// Text of blanks alone gives an empty view. For "  ab " the first letter is at 2 and the last at
// 3, so 2 characters are kept. The view points into the caller's text.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Only a to z are folded, whatever the locale; other bytes must match exactly.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// The format must take exactly one long. "%2ld" pads to two places, so 5 becomes " 5".
std::string number_text(const char* format, long value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string setup_text_of(const ParameterRecord& settings, const ParameterField& field) {
  std::string text = setup_string_to_text(settings.text(field));
  if (text.size() > kSetupTextKept) text.resize(kSetupTextKept);
  return text;
}

// Rows are numbered by position in the list, so a label's place must match the row given to its
// form_field call.
void labels_write(std::initializer_list<std::string_view> labels) {
  int row = 0;
  for (const std::string_view label : labels) win_print_at(row++, 0, kDialogAttr, label);
}

// The texts of the printer fields every dialog has.
struct PrinterTexts {
  // The form edits these strings in place, so the object must live until form_read has returned
  // and the texts are stored.
  std::string port;
  std::string name;
  std::string setup;
  std::string margin;

  PrinterTexts(const ParameterRecord& settings, const PrinterFields& fields)
      : port(settings.text(*fields.port)),
        name(settings.text(*fields.name)),
        setup(setup_text_of(settings, *fields.setup)),
        margin(settings.text(*fields.margin)) {}

  // Adds rows 0 to 2 only; the margin's row differs between the dialogs, so each caller adds it.
  // The port check holds settings by reference until the form has been read.
  void fields_add(ParameterRecord& settings, int port_help) {
    form_field(0, kFieldCol, port, kPortPicture, 'U', 1,
               [&settings](std::string_view text) { return printer_port_check(text, settings); },
               port_help);
    form_field(1, kFieldCol, name, kNamePicture, 0, 1, {}, 52);
    // The call names no field, so it has to stay directly after the name field it serves.
    form_field_hooks(printer_name_pick, {});
    form_field(2, kFieldCol, setup, kSetupPicture, 0, 1, {}, 53);
  }

  void store(ParameterRecord& settings, const PrinterFields& fields) const {
    settings.set_text(*fields.port, without_trailing_blanks(port));
    settings.set_text(*fields.name, without_trailing_blanks(name));
    // The setup text loses blanks at both ends before it is turned back into the printer's string;
    // the other texts keep their leading blanks.
    settings.set_text(*fields.setup, setup_text_to_string(trimmed(setup)));
    settings.set_text(*fields.margin, without_trailing_blanks(margin));
  }
};

}  // namespace

// Any kind other than 'P' is treated as the calendar. The fields are stored whatever form_read
// returned, and its result is passed on; saving the record is left to the caller.
int printer_setup_dialog(char kind, ParameterRecord& settings) {
  const bool notes = kind == 'P';
  const PrinterFields& fields = printer_fields(notes ? 'P' : 'L');
  PrinterTexts texts(settings, fields);
  std::string graphics(1, static_cast<char>(settings.byte(*fields.graphics)));
  // The line count is read for the calendar too, so fields.lines must be set for both kinds even
  // though only the notes dialog shows it.
  std::string lines = number_text("%2ld", settings.byte(*fields.lines));

  // Rows 5 to 12 leave six rows inside the border, just enough for the six notes labels.
  win_open(5, kDialogLeft, 12, kDialogRight, kBorderDouble, kDialogAttr, kDialogAttr);
  win_title(notes ? "[ Notes Printer Setup ]" : "[ Calendar Printer Setup ]", kTitleCentre,
            kDialogAttr);
  if (notes) {
    labels_write({"Printer Port", "Printer Name", "Printer Setup String", "Notes Lines/Page",
                  "Left Margin", "Handles Graphics"});
  } else {
    labels_write({"Printer Port", "Printer Name", "Printer Setup String", "Left Margin",
                  "Handles Graphics"});
  }
  form_begin(kDialogAttr, 7);
  texts.fields_add(settings, 63);
  if (notes) {
    form_field(3, kFieldCol, lines, kNumberPicture, 0, 1, {}, 54);
    form_field(4, kFieldCol, texts.margin, kNumberPicture, 0, 1, {}, 57);
  } else {
    form_field(3, kFieldCol, texts.margin, kNumberPicture, 0, 1, {}, 54);
  }
  form_field(notes ? 5 : 4, kFieldCol, graphics, "<YyNn>", 'U', 1, {}, 57);
  const int result = form_read();

  // An empty field is stored as a blank, so the first character is not read from an empty string.
  const auto answer = static_cast<std::uint8_t>(graphics.empty() ? ' ' : graphics[0]);
  // The answer goes both to the setting shared by the dialogs and to this printer's own field, so
  // the shared one follows whichever dialog stored last.
  settings.set_byte(param::laser_graphics, answer);
  settings.set_byte(*fields.graphics, answer);
  texts.store(settings, fields);
  // The calendar dialog has no field for the line count, so its stored value is left alone.
  if (notes) {
    settings.set_byte(*fields.lines, notes_lines_per_page(leading_number(lines)));
  }
  win_close();
  return result;
}

// Gives false when the form is left with a nonzero result, true once the settings are saved, and
// the error when saving fails; by then the record in memory already holds the new values.
records::Outcome<bool> printer_modem_setup(ParameterRecord& settings) {
  const PrinterFields& fields = printer_fields('O');
  PrinterTexts texts(settings, fields);
  std::string lines = number_text("%ld", settings.byte(*fields.lines));
  std::string modem_port;
  for (const ModemPort& port : kModemPorts) {
    // A base that is not in the table leaves the name empty, and the field starts blank.
    if (port.base == settings.word(param::modem_port_base)) modem_port = port.name;
  }
  std::string modem_speed = number_text("%ld", settings.word(param::modem_speed));
  std::string dial_mode(1, static_cast<char>(settings.byte(param::dial_mode)));

  // Rows 3 to 12 leave eight rows inside the border, one for each label.
  win_open(3, kDialogLeft, 12, kDialogRight, kBorderDouble, kDialogAttr, kDialogAttr);
  win_title("[ Printer/Modem Setup ]", kTitleCentre, kDialogAttr);
  labels_write({"Printer Port", "Printer Name", "Printer Setup String", "Print Lines/Page",
                "Print Left Margin", "Modem Port", "Modem Speed", "Pulse/Tone"});
  form_begin(kDialogAttr, 15);
  texts.fields_add(settings, 0);
  form_field(3, kFieldCol, lines, kNumberPicture, 0, 1, {}, 54);
  form_field(4, kFieldCol, texts.margin, kNumberPicture, 0, 1, {}, 57);
  form_field(5, kFieldCol, modem_port, kPortPicture, 0, 1, {}, 55);
  form_field(6, kFieldCol, modem_speed, kPortPicture, 0, 1, {}, 56);
  form_field(7, kFieldCol, dial_mode, "<pPtT>", 'U', 1, {}, 0);
  // This return comes before anything is stored from the fields.
  if (form_read() != 0) return false;

  settings.set_byte(param::dial_mode, static_cast<std::uint8_t>(dial_mode[0]));
  texts.store(settings, fields);
  long speed = leading_number(modem_speed);
  // The clamp keeps the cast from wrapping an odd entry into a valid speed: 66736 would become
  // 1200 in 16 bits, but is tested as 65535. A speed that is not taken falls back to 1200.
  if (!platform::serial_speed_taken(platform::SerialUse::kModemSetting,
                                    static_cast<std::uint32_t>(std::clamp(speed, 0L, 0xFFFFL)))) {
    speed = 1200;
  }
  settings.set_word(param::modem_speed, static_cast<std::uint16_t>(speed));
  for (const ModemPort& port : kModemPorts) {
    // Base, vector and mask are set together so that they describe one port: "com3 " stores 0x3E8,
    // 0x0C and 0xEF. A name that matches no entry leaves all three as they were.
    if (same_letters(without_trailing_blanks(modem_port), port.name)) {
      settings.set_word(param::modem_port_base, port.base);
      settings.set_word(param::modem_irq_vector, port.vector);
      settings.set_word(param::modem_irq_mask, port.mask);
    }
  }
  settings.set_byte(*fields.lines, static_cast<std::uint8_t>(leading_number(lines) & 0xFF));
  // This dialog has no graphics field, so a LaserJet name turns the shared setting on; another
  // name leaves it unchanged. The test reads the name that texts.store has just put in settings,
  // so it must come after it.
  if (printer_is_laserjet(settings.text(*fields.name))) {
    settings.set_byte(param::laser_graphics, 'Y');
  }
  if (records::Outcome<> saved = parameters_save(settings); !saved) return saved.error();
  return true;
}
