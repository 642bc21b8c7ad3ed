// The inside of the entry forms: a form's fields with their working copies,
// and the registry that keeps the forms begun on each window (innermost
// last). Shared by form_define.cc (building forms), form_view.cc (showing
// them) and form_read.cc (the key loop).
//
// Invariants: every field's work has exactly templ.length() characters
// (length() >= 1) and its buffer the same length after definition; a form's
// current field indexes fields when fields is non-empty and pos < its
// length(); forms are owned by the registry and keep their address until
// they are discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/form.h"
#include "screen/template.h"

namespace screen::forms {

struct Field {
  int row = 0;
  int col = 0;
  std::string* buffer = nullptr;
  std::string work;
  PictureTemplate templ;
  char conversion = 0;
  FormValidator validator;
  int help = kFormNoHelp;
  FormHook before;
  FormHook after;

  std::size_t length() const { return templ.length(); }
  // Inside column of an input position.
  int column_of(std::size_t pos) const { return col + templ.input(pos).column; }
  int width() const { return templ.width(); }
};

struct Form {
  int window = 0;
  std::vector<Field> fields;
  std::size_t current = 0;
  std::size_t pos = 0;
  bool insert = false;
  FormKeyFunction key_function;
  int* last_key = nullptr;
  int inactive_attr = 0x07;
  int active_attr = 0x70;
};

// The current (innermost) form of a window, null when none.
Form* current_form(int window);
// Begins a new innermost form on the window.
Form& push_form(int window);
// Discards a form (the one form_read finished, whatever begun since).
void discard_form(const Form* form);
// Discards every form of a window (a window that is no longer open).
void drop_forms_of(int window);
// Drops every form (kit reset between tests).
void drop_all_forms();

}  // namespace screen::forms
