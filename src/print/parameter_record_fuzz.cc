// libFuzzer target: any bytes as the stored settings block of the parameter
// record. A block of this version is read with every colour number 0-15,
// no lines per page of 0 and every text field ending inside its field (as
// the nag string, the printer settings and their setup strings are read
// and shown); reading it back once written gives the same block; and every
// field is read within the block, whatever version it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/parameter_record.h"
#include "print/printer_settings.h"
#include "print/setup_string.h"
#include "records/parameter_block.h"

namespace {

void check_readings(const ParameterRecord& block) {
  for (const ParameterField& field : param::kFields) {
    if (block.text(field).size() > field.size) std::abort();
  }
  for (int n = 0; n < 17; ++n) block.editor_key(n);
  if (parameters_nag_string(block).size() > param::nag_string.size) std::abort();
  for (const char kind : {'P', 'L', 'O'}) {
    const PrinterFields& fields = printer_fields(kind);
    if (margin_blanks(block.text(*fields.margin), 20).size() > 20) std::abort();
    // At most "<255>" for each byte of the setup string.
    if (setup_string_to_text(block.text(*fields.setup)).size() > 5 * fields.setup->size)
      std::abort();
    printer_is_laserjet(block.text(*fields.name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string stored(reinterpret_cast<const char*>(data), size);
  const ParameterRecord block =
      records::parameter_block({"PARAMETR", "hhmmss", std::string(77, ' '), "A", stored});
  check_readings(block);
  if (!block.is_current_version()) return 0;

  for (const ParameterField* field :
       {&param::calendar_bg, &param::calendar_fg, &param::editor_bg, &param::editor_fg,
        &param::header_bg, &param::header_fg, &param::highlight_bg, &param::highlight_fg,
        &param::holiday_bg, &param::holiday_fg, &param::prompt_bg, &param::prompt_fg,
        &param::menu_bg, &param::menu_fg}) {
    if (block.byte(*field) > 15) std::abort();
  }
  for (const ParameterField* field :
       {&param::phone_printer_lines, &param::notes_printer_lines, &param::calendar_printer_lines}) {
    if (block.byte(*field) == 0) std::abort();
  }
  for (const char kind : {'P', 'L', 'O'}) {
    const PrinterFields& fields = printer_fields(kind);
    for (const ParameterField* field : {fields.setup, fields.name, fields.port}) {
      if (block.text(*field).size() >= field->size) std::abort();
    }
  }
  const std::string written = block.stored_text();
  if (written.size() != ParameterRecord::kStoredLength || written.find('\0') != std::string::npos)
    std::abort();
  const ParameterRecord again = records::parameter_block(records::parameter_record(block));
  if (again.bytes().size() != block.bytes().size()) std::abort();
  for (std::size_t i = 0; i < block.bytes().size(); ++i) {
    if (again.bytes()[i] != block.bytes()[i]) std::abort();
  }
  return 0;
}
