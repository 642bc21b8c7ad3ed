// The colour chart: every foreground (16 rows) on every background that does
// not blink (8 columns), each cell " X " in its own colours, with a frame
// around the cell of the current pair. The arrows move the frame (wrapping
// at the edges), ENTER or Ctrl-ENTER takes the framed pair, ESC keeps the
// attribute as it was.
#pragma once

#include <string_view>

// Runs the chart in a window of 20 rows and 30 columns whose top left corner
// is at screen row top, column left, titled "[ name ]". attribute gives the
// pair the frame starts on (a blinking background starts on its colour
// without blink) and receives the pair chosen. Returns whether one was.
bool colour_chart_pick(int& attribute, int top, int left, std::string_view name);
