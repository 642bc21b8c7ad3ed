// The help window titles and the categories in use (help_titles.h).
#include "help/help_titles.h"

// Two constant tables describe the help categories. This one gives titles by position: the
// category number is the array index, so inserting or removing a row shifts the title of every
// later category. The other, kInUse, pairs numbers with the screens that set them and reaches
// callers through categories_in_use. The two are joined by number alone. The array has a fixed
// size of 76: an extra title does not compile, but a missing one compiles and leaves an empty
// title at the end.
const std::array<std::string_view, kHelpCategoryCount> help_titles = {
    "[ Help ]",                    // 0
    "[ Help ]",                    // 1
    "[ Alarm ]",                   // 2
    "[ Find ]",                    // 3
    "[ Print]",                    // 4
    "[ ?? ]",                      // 5
    "[ Export ]",                  // 6
    "[ Import ]",                  // 7
    "[ Delete ]",                  // 8
    "[ Condense ]",                // 9
    "[ Phone List ]",              // 10
    "[ Shell ]",                   // 11
    "[ Exit ]",                    // 12
    "[ Database Files ]",          // 13
    "[ File Name ]",               // 14
    "[ Keys ]",                    // 15
    "[ Fixed Holidays ]",          // 16
    "",                            // 17
    "[ Alarm Time ]",              // 18
    "[ Alarm Message ]",           // 19
    "[ Export ]",                  // 20
    "[ Find ]",                    // 21
    "[ Notes ]",                   // 22
    "[ Variable Holidays ]",       // 23
    "[ Print Calendar ]",          // 24
    "[ Nag String ]",              // 25
    "[ Use IBM ]",                 // 26
    "[ LCD Display ]",             // 27
    "[ Calendar Color ]",          // 28
    "[ Calendar Header Color ]",   // 29
    "[ ??? ]",                     // 30
    "[ Hotkey Color ]",            // 31
    "[ Editor Color ]",            // 32
    "[ ??? ]",                     // 33
    "[ Editor Title Color ]",      // 34
    "[ Menu Color ]",              // 35
    "[ Editor Highlight Color ]",  // 36
    "[ Holiday Color ]",           // 37
    "[ Directory ]",               // 38
    "[ Setup ]",                   // 39
    "[ Editor ]",                  // 40
    "[ Grey + ]",                  // 41
    "[ Grey - ]",                  // 42
    "[ Alt ]",                     // 43
    "[ Ctrl ]",                    // 44
    "[ Mouse ]",                   // 45
    "[ Go To ]",                   // 46
    "[ Copy ]",                    // 47
    "[ Range ]",                   // 48
    "[ Go To ]",                   // 49
    "[ Dial ]",                    // 50
    "[ Modem Setup ]",             // 51
    "[ Printer Name ]",            // 52
    "[ Setup String ]",            // 53
    "[ Lines per Page ]",          // 54
    "[ Modem Port ]",              // 55
    "[ Modem Speed ]",             // 56
    "[ Print Left Margin ]",       // 57
    "[ Notes Printer ]",           // 58
    "[ Phone Setup ]",             // 59
    "[ Screen Colors ]",           // 60
    "[ Editor Setup ]",            // 61
    "[ Quit ]",                    // 62
    "[ Notes Printer Port ]",      // 63
    "[ Monochrome ]",              // 64
    "[ Calendar Color ]",          // 65
    "[ Menu Color ]",              // 66
    "[ Calendar Header ]",         // 67
    "[ Holiday Color ]",           // 68
    "[ Calendar Highlight ]",      // 69
    "[ Item Prompt ]",             // 70
    "[ Hotkey Color ]",            // 71
    "[ Editor Color ]",            // 72
    "[ Editor Hilite ]",           // 73
    "[ Editor Title ]",            // 74
    "[ Quit ]",                    // 75
};

namespace help {
namespace {

// The rows carry their own numbers, so their order is free and numbers without a row, such as 5 or
// 22, are simply absent. A number may appear once only: a category set in several places keeps one
// row whose text joins them with a semicolon, as 48 does for its menu item and range mode. Each
// number must be below kHelpCategoryCount and have a title that is not empty, so 17 could not be
// added as the titles stand. It also needs a page with text in the built help file. The tests
// check all of this and print the text of the row when a page is missing or blank.
constexpr CategoryUse kInUse[] = {
    {1, "main screen; main menu (pushed while it runs); after copy and range"},
    {2, "main menu item Alarm"},
    {3, "main menu item Find"},
    {4, "main menu item Prtnote"},
    {6, "main menu item eXport"},
    {7, "main menu item Import; Import: the file name prompt"},
    {8, "main menu item Delete"},
    {9, "main menu item Condense"},
    {48, "main menu item raNge; range mode while it lasts"},
    {11, "main menu item Shell"},
    {12, "main menu item Exit"},
    {10, "main menu item phOne list; every field of the phone list form"},
    {16, "main menu item fixed Holiday; both holiday dialogs"},
    {23, "main menu item Variable holiday"},
    {39, "main menu item seTup"},
    {24, "main menu item prtcaL"},
    {47, "main menu item copY; copy mode while it lasts"},
    {21, "Find: the phrase prompt"},
    {46, "Go to: the date prompt"},
    {18, "Alarm dialog: the time field"},
    {19, "Alarm dialog: the message field"},
    {20, "eXport: the file name prompt"},
    {63, "printer dialogs: the Printer Port field"},
    {52, "printer dialogs: the Printer Name field"},
    {53, "printer dialogs: the Printer Setup String field"},
    {54, "printer dialogs: Notes Lines/Page, the calendar Left Margin, Print Lines/Page"},
    {57, "printer dialogs: Left Margin, Handles Graphics, Print Left Margin"},
    {55, "phone setup dialog: the Modem Port field"},
    {56, "phone setup dialog: the Modem Speed field"},
    {25, "setup menu item Nag string"},
    {58, "setup menu items notes Printer and caL printer"},
    {59, "setup menu item pHone setup"},
    {60, "setup menu item Screen colors"},
    {61, "setup menu item Editor setup"},
    {62, "setup menu item Quit"},
    {64, "colour menu item monochRome"},
    {65, "colour menu item Calendar color"},
    {66, "colour menu item Menu color"},
    {67, "colour menu item calendar Header"},
    {68, "colour menu item hOliday color"},
    {69, "colour menu item cAlendar highlight"},
    {70, "colour menu item Item prompt"},
    {71, "colour menu item meNu hotkey"},
    {72, "colour menu item Editor color"},
    {73, "colour menu item editor hiLite"},
    {74, "colour menu item editor Title"},
    {75, "colour menu item Quit"},
};

}  // namespace

// The span views the table itself, which has static storage, so it stays valid for the whole run
// and nothing is copied. Its length follows the number of rows, so a new row needs no count
// changed. The table is not sorted; finding one category means scanning it.
std::span<const CategoryUse> categories_in_use() { return kInUse; }

}  // namespace help
