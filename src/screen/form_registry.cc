// The forms begun on each window, innermost last. Forms are held by pointer
// so that a form keeps its address while hooks begin and read nested forms.
#include <algorithm>
#include <map>

#include "platform/os/state_reset.h"
#include "screen/form_model.h"

namespace screen::forms {
namespace {

std::map<int, std::vector<std::unique_ptr<Form>>>& registry() {
  static std::map<int, std::vector<std::unique_ptr<Form>>> forms;
  return forms;
}

}  // namespace

Form* current_form(int window) {
  auto it = registry().find(window);
  if (it == registry().end() || it->second.empty()) return nullptr;
  return it->second.back().get();
}

Form& push_form(int window) {
  auto& stack = registry()[window];
  stack.push_back(std::make_unique<Form>());
  stack.back()->window = window;
  return *stack.back();
}

void discard_form(const Form* form) {
  auto it = registry().find(form->window);
  if (it == registry().end()) return;
  auto& stack = it->second;
  stack.erase(std::remove_if(stack.begin(), stack.end(),
                             [form](const std::unique_ptr<Form>& f) { return f.get() == form; }),
              stack.end());
  if (stack.empty()) registry().erase(it);
}

void drop_forms_of(int window) { registry().erase(window); }

void drop_all_forms() { registry().clear(); }

namespace {
const platform::StateReset form_state(drop_all_forms);
}  // namespace

}  // namespace screen::forms
