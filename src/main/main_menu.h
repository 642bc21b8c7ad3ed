// The two-row main menu over the title lines.
#pragma once

// Opens the menu; runs the chosen command, or returns on ESC.
void main_menu_run();
