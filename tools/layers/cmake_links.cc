// Reading a CMakeLists.txt into the commands it runs and, from those that
// define and link targets, its targets and links.
#include "layers/cmake_links.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace layers {
namespace {

// Reads CMake text in two steps: commands_of splits it into commands with their arguments, and
// read_cmake_declarations walks these in file order and turns the ones that define or link targets
// into entries of the result. Nothing is evaluated: variables stay unexpanded, and commands in
// every branch of an if() count. Each argument carries the line it began on, which ends up in the
// link so that a report can point at the library's name.
struct Argument {
  std::string text;
  int line = 0;
};

// Nested parentheses leave no trace in the arguments: if((A) AND B) yields A, AND and B.
struct Command {
  std::string name;  // lower-cased: CMake's command names ignore case
  std::vector<Argument> arguments;
};

// The commands of a CMake file: a name, blanks, then arguments between
// parentheses (nested parentheses belong to the arguments). "#" starts a
// comment outside a quoted argument; a quoted argument is one argument.
std::vector<Command> commands_of(std::string_view text) {
  std::vector<Command> commands;
  std::size_t at = 0;
  int line = 1;
  // Every step that may cross a newline has to go through here or the line numbers drift. The
  // places that increase `at` directly stand on a character known to be something else.
  auto advance = [&] {
    if (text[at] == '\n') ++line;
    ++at;
  };
  // Stops on the newline and does not consume it, leaving it for advance to count.
  auto skip_comment = [&] {
    while (at < text.size() && text[at] != '\n') ++at;
  };
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      skip_comment();
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      Command command;
      while (at < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
        command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        ++at;
      }
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      // A word without an opening parenthesis is no command. `at` is already past the word, so the
      // loop still moves forward.
      if (at >= text.size() || text[at] != '(') continue;
      ++at;
      int depth = 1;
      Argument word;
      // Stores the word collected so far, if there is one, and clears it. Runs of separators
      // therefore produce no empty arguments.
      auto finish_word = [&] {
        if (!word.text.empty()) command.arguments.push_back(word);
        word = {};
      };
      // Ends at the parenthesis that matches the opening one, or at the end of the text; a command
      // left open there is still kept with the arguments read so far.
      while (at < text.size() && depth > 0) {
        const char d = text[at];
        if (d == '#') {
          finish_word();
          skip_comment();
        } else if (d == '"') {
          finish_word();
          // An argument that spans lines is reported at its opening quote.
          word.line = line;
          ++at;
          while (at < text.size() && text[at] != '"') {
            // A backslash is kept together with the character after it, so an escaped quote does
            // not end the argument. That second character goes through advance, as it may be a
            // newline.
            if (text[at] == '\\' && at + 1 < text.size()) word.text += text[at++];
            word.text += text[at];
            advance();
          }
          if (at < text.size()) ++at;
          if (word.text.empty()) word.text = "\"\"";  // an empty argument is still one
          finish_word();
        } else if (d == '(' || d == ')') {
          finish_word();
          depth += d == '(' ? 1 : -1;
          ++at;
        } else if (std::isspace(static_cast<unsigned char>(d))) {
          finish_word();
          advance();
        } else {
          // Set on the first character only, so the line is that of the word's beginning.
          if (word.text.empty()) word.line = line;
          word.text += d;
          ++at;
        }
      }
      finish_word();
      commands.push_back(std::move(command));
    } else {
      advance();
    }
  }
  return commands;
}

bool ends_with(std::string_view text, std::string_view end) {
  // The size is compared first because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool named_as_test_code(std::string_view name) {
  return ends_with(name, "_testing") || ends_with(name, "_tests") || ends_with(name, "_fuzz");
}

bool is_library_name(std::string_view word) {
  // A marker anywhere in the word rules it out, so planifex_${NAME} is skipped as well.
  if (word.find("${") != std::string_view::npos || word.find("$<") != std::string_view::npos) {
    return false;
  }
  return word != "PRIVATE" && word != "PUBLIC" && word != "INTERFACE";
}

bool is_keyword(std::string_view word, std::initializer_list<std::string_view> keywords) {
  return std::find(keywords.begin(), keywords.end(), word) != keywords.end();
}

}  // namespace

CmakeDeclarations read_cmake_declarations(std::string_view text) {
  CmakeDeclarations result;
  // Looks among the targets read so far, which knows a fuzz target whatever its name. A target
  // defined further down or in another file is judged by its name's ending.
  auto test_code_of = [&result](const std::string& name) {
    for (const CmakeTarget& target : result.targets) {
      if (target.name == name) return target.test_code;
    }
    return named_as_test_code(name);
  };
  for (const Command& command : commands_of(text)) {
    const std::vector<Argument>& args = command.arguments;
    // Commands such as endif() have no arguments, and front() needs one.
    if (args.empty()) continue;
    const std::string& first = args.front().text;
    if (command.name == "planifex_subsystem") {
      const std::string library = "planifex_" + first;
      result.targets.push_back({library, false});
      result.targets.push_back({library + "_testing", true});
      result.targets.push_back({first + "_tests", true});
      // DEPENDS are the library's, TEST_DEPENDS its tests' and test support's.
      std::string section;
      // Words before the first keyword are ignored, since `section` is still empty there.
      for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i].text;
        if (is_keyword(word, {"DEPENDS", "TEST_DEPENDS"})) {
          section = word;
        } else if (!section.empty() && is_library_name(word)) {
          // For the name db, DEPENDS planifex_a gives the link planifex_db to planifex_a, while
          // TEST_DEPENDS planifex_b gives planifex_db_testing to planifex_b, marked as test code.
          const bool test = section == "TEST_DEPENDS";
          result.links.push_back({test ? library + "_testing" : library, word, args[i].line, test});
        }
      }
    } else if (command.name == "add_library" || command.name == "add_executable") {
      result.targets.push_back({first, named_as_test_code(first)});
    } else if (command.name == "planifex_fuzz_target") {
      result.targets.push_back({first, true});
      bool in_link = false;
      for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i].text;
        // SOURCES and COVERAGE close a LINK list, so the words after them are not taken for
        // libraries.
        if (is_keyword(word, {"SOURCES", "LINK", "COVERAGE"})) {
          in_link = word == "LINK";
        } else if (in_link && is_library_name(word)) {
          result.links.push_back({first, word, args[i].line, true});
        }
      }
    } else if (command.name == "target_link_libraries") {
      const bool test = test_code_of(first);
      for (std::size_t i = 1; i < args.size(); ++i) {
        if (is_library_name(args[i].text)) {
          result.links.push_back({first, args[i].text, args[i].line, test});
        }
      }
    }
  }
  return result;
}

}  // namespace layers
