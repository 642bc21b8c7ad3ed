// Screen contents saved to files and loaded back.
//
// File layout (all sizes in bytes):
//   0  1  top row
//   1  1  left column
//   2  1  bottom row
//   3  1  right column
//   4  2 * cells  every cell of the rectangle, row by row and left to right:
//                 character byte, then attribute byte
// A whole-screen file is the rectangle 0,0,24,79. Files are created
// exclusively: an existing file or a symbolic link of that name is removed
// first and never followed.
#pragma once

// Return 0 on success, 1 when the file cannot be created (or read).
int scr_save_file(const char* file_name);
int scr_save_region(int top, int left, int bottom, int right, const char* file_name);
// Puts the saved rectangle back where it was taken from.
int scr_load_file(const char* file_name);
