// Printing the telephone list: the phone printer's channel, the soft font
// of an HP printer or the setup string of any other, the list, its closing.
#include "phone/phone_print.h"

#include <cctype>

#include "core/parameter_record.h"
#include "print/print_job.h"
#include "print/soft_font.h"

namespace {

// Whether a printer name is that of an HP printer: it begins "HP" (any case).
bool hewlett_packard(std::string_view name) {
  return name.size() >= 2 && std::toupper(static_cast<unsigned char>(name[0])) == 'H' &&
         std::toupper(static_cast<unsigned char>(name[1])) == 'P';
}

}  // namespace

records::Outcome<> phone_print(records::PhoneStore& store, const ParameterRecord& settings) {
  records::Outcome<PrintJob> opened =
      printer_open(settings.text(param::phone_printer_port),
                   settings.text(param::serial_printer_speed), PrinterUse::kPhoneList);
  if (!opened) return opened.error();
  PrintJob& printer = *opened;
  if (hewlett_packard(settings.text(param::phone_printer_name))) {
    if (!soft_font_download(printer, "PHONE.FNT", SoftFontVariant::kPhone)) {
      printer.close();
      return records::kGoOn;
    }
  } else if (const std::string_view setup = settings.text(param::phone_printer_setup);
             !setup.empty() && !printer.write(setup) && printer.aborted()) {
    printer.close();
    return records::kGoOn;
  }
  const bool listed = phone_list_write(
      store, phone_print_layout(settings), [&](std::string_view bytes) { return printer.write(bytes); });
  if (listed || !printer.aborted()) printer.write(kPhoneListEnd);
  printer.close();
  return records::kGoOn;
}
