// The soft font download of soft_font.h.
#include "print/soft_font.h"

#include "platform/os/data_files.h"
#include "print/fontlib/font_library.h"
#include "screen/dialogs.h"

namespace {

// Sends one member of the font library to the printer, framed by the commands its variant selects.
// The member is loaded whole before the first write, so a failed load sends nothing. Each write is
// followed by a look at the abort state, which keeps the remaining parts from going out.
struct VariantCommands {
  std::string_view before;
  std::string_view after;
};

VariantCommands commands_of(SoftFontVariant variant) {
  if (variant == SoftFontVariant::kCalendar) {
    return {"\033E\033*c0D", "\033*c4F\033(52T\033(s0P"};
  }
  return {"\033*c0D", "\033*c0D\033*c4F\033(0X"};
}

}  // namespace

bool soft_font_download(PrintJob& channel, std::string_view member_name,
                        SoftFontVariant variant) {
  const std::optional<std::vector<std::uint8_t>> font =
      font_library_load(platform::data_file_path(kFontLibraryFileName), member_name);
  if (!font) {
    win_error("Error reading library file");
    return false;
  }
  const VariantCommands commands = commands_of(variant);
  channel.write(commands.before);
  if (channel.aborted()) return false;
  // Sent as a span with its length, since font data may hold zero bytes.
  channel.write(std::span<const std::uint8_t>(*font));
  if (channel.aborted()) return false;
  channel.write(commands.after);
  return !channel.aborted();
}
