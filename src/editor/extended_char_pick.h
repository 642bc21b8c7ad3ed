// The extended character picker: a window showing the characters that have
// no key of their own (1-31 and 128-255), from which the user picks one.
#pragma once

// Returns the chosen character (1-31 or 128-255, or a blank for one of the
// empty cells after 255), or 0 when the user leaves with ESC.
int extended_char_pick();
