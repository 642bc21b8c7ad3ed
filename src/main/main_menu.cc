// The main menu: an item for every command of the command table that has
// one, and the chosen command run by the table.
#include "main/main_menu.h"

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "help/help.h"
#include "main/command_dispatch.h"
#include "main/commands.h"
#include "screen/menu.h"
#include "screen/window.h"

namespace {

constexpr int kMainScreenHelp = 1;
// The menu window's row for the current item's description.
constexpr int kDescriptionRow = 2;
// The item the bar starts on.
constexpr char kFirstItem = 'E';
constexpr int kDisabledAttr = 7;

}  // namespace

CommandOutcome main_menu_run(const CommandContext& context) {
  context.loop.hotkey_context = 0;
  help_push(kMainScreenHelp);
  weekday_header_draw(context.settings, context.loop.calendar_window);

  const ParameterRecord& p = context.settings;
  const int window_attr = p.byte(param::menu_fg) | ((p.byte(param::menu_bg) * 16) & 0x7F);
  const int bar_attr = p.byte(param::menu_bg) | ((p.byte(param::menu_fg) * 16) & 0x7F);
  const int prompt_attr = p.prompt_colour();
  menu_begin(0, 1, 2, 78, kBorderNone, window_attr, window_attr);
  for (const MainCommand& command : main_commands()) {
    const MainMenuItem& item = command.menu;
    if (!item.shown()) continue;
    menu_item(item.row, item.col, item.text, command.letter, command.letter, 0, {}, 0,
              item.help_category);
    menu_item_text(kDescriptionRow, 0, prompt_attr, item.description_line());
  }
  menu_end(kFirstItem, kMenuAcross | kMenuUpDown | kMenuWrap, 0, kMenuTextLeft, window_attr,
           p.byte(param::menu_hotkey_attr), kDisabledAttr, bar_attr);

  const int tag = menu_get();
  if (tag == -1) {
    help_pop();
    return records::kGoOn;
  }
  weekday_header_draw(context.settings, context.loop.calendar_window);
  if (const MainCommand* command = main_command(static_cast<char>(tag))) {
    return command_menu_run(*command);
  }
  help_pop();
  return records::kGoOn;
}
