// Reading the README's layer picture and comparing it with the rules.
#include "layers/readme_picture.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/os/utf8.h"

namespace layers {
namespace {

// The characters a picture line may use besides names, commas and spaces. A new one must also go
// into is_drawing, or it would be read as part of a name.
constexpr char32_t kVertical = U'│';
constexpr char32_t kBranch = U'├';
constexpr char32_t kLastBranch = U'└';
constexpr char32_t kLine = U'─';
constexpr char32_t kDown = U'┐';
constexpr char32_t kJoin = U'┴';

bool is_drawing(char32_t c) {
  return c == kVertical || c == kBranch || c == kLastBranch || c == kLine || c == kDown ||
         c == kJoin;
}

bool ends_name(char32_t c) { return c == U' ' || c == U',' || is_drawing(c); }

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) platform::utf8_append(out, c);
  return out;
}

// A std::set is sorted, so both sides of a message list their names in the same order.
std::string listed(const std::set<std::string>& names) {
  if (names.empty()) return "nothing";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What the picture shows: every layer drawn, and what each is drawn on.
class Picture {
 public:
  // Reads one line from left to right. Names collect in group_ until a connector, a wide gap or
  // the end of the line makes flush() record them. name_at_ and down_at_ outlive the line, which
  // is how later lines find their parents, so lines must come in order from the top. An error ends
  // the line, but what was already flushed stays recorded.
  void read_line(std::u32string_view line, int number, std::vector<std::string>& errors) {
    std::size_t at = 0;
    while (at < line.size() && (line[at] == U' ' || line[at] == kVertical)) ++at;
    from_.reset();
    also_from_.reset();
    if (at < line.size() && (line[at] == kBranch || line[at] == kLastBranch)) {
      // The branch has to stand in the very column where the parent's name starts. In "top ──
      // core" that is column 7 for core, so a ├ in column 7 below hangs from core.
      const auto parent = name_at_.find(at);
      if (parent == name_at_.end()) {
        errors.push_back("line " + std::to_string(number) + " of the picture hangs from no layer");
        group_.clear();
        return;
      }
      from_ = parent->second;
      ++at;
    }
    while (at < line.size()) {
      const char32_t c = line[at];
      if (c == U' ') {
        std::size_t end = at;
        while (end < line.size() && line[end] == U' ') ++end;
        // A single space only separates a name from a connector; two or more end the chain, so the
        // next name starts without a parent.
        if (end - at >= 2) {
          flush();
          from_.reset();
          also_from_.reset();
        }
        at = end;
      } else if (c == U',') {
        ++at;
      } else if (c == kLine) {
        flush();
        ++at;
      } else if (c == kDown) {
        flush();
        // Nothing is stored when no layer comes before ┐, and a ┴ below it is then reported as
        // joining no line.
        if (from_) down_at_[at] = *from_;
        ++at;
      } else if (c == kJoin) {
        flush();
        const auto down = down_at_.find(at);
        if (down == down_at_.end()) {
          errors.push_back("line " + std::to_string(number) + " of the picture joins no line");
          group_.clear();
          return;
        }
        // Set after the flush, which would have cleared it. In "engine ┴─ os" under kit's ┐,
        // engine is recorded first, and os then goes below both engine and kit.
        also_from_ = down->second;
        // One ┐ serves one ┴; a second ┴ in that column needs a new ┐.
        down_at_.erase(down);
        ++at;
      } else if (is_drawing(c)) {
        // Reached by │, ├ and └ past the start of the line, since the other drawing characters are
        // handled above.
        errors.push_back("line " + std::to_string(number) + " of the picture branches after a name");
        group_.clear();
        return;
      } else {
        // The first character is known to belong to a name, so at least one is taken and the loop
        // moves on.
        std::size_t end = at;
        while (end < line.size() && !ends_name(line[end])) ++end;
        group_.push_back({utf8_of(line.substr(at, end - at)), at});
        at = end;
      }
    }
    flush();
  }

  const std::set<std::string>& shown() const { return shown_; }
  std::set<std::string> below(const std::string& layer) const {
    const auto found = below_.find(layer);
    return found == below_.end() ? std::set<std::string>{} : found->second;
  }

 private:
  struct Placed {
    std::string name;
    std::size_t column;
  };

  // The names read since the last connector hang from the layer before
  // them; the chain goes on from the last of them.
  void flush() {
    // Connectors often follow each other, as in "──". Returning here keeps from_ and also_from_
    // for the name still to come.
    if (group_.empty()) return;
    for (const Placed& placed : group_) {
      shown_.insert(placed.name);
      // Creates an empty entry, so a layer drawn on nothing is present too.
      below_[placed.name];
      name_at_[placed.column] = placed.name;
      if (from_) below_[*from_].insert(placed.name);
      if (also_from_) below_[*also_from_].insert(placed.name);
    }
    // Changed only after the loop, so all names of a list hang from the same layer: "a ── b, c ──
    // d" puts b and c below a, but d below c alone.
    from_ = group_.back().name;
    also_from_.reset();
    group_.clear();
  }

  std::set<std::string> shown_;
  std::map<std::string, std::set<std::string>> below_;
  std::map<std::size_t, std::string> name_at_;  // the layer last drawn at each column
  std::map<std::size_t, std::string> down_at_;  // ┐ at each column: the layer it leads down from
  std::vector<Placed> group_;
  std::optional<std::string> from_;
  std::optional<std::string> also_from_;
};

}  // namespace

// Finds the block, feeds it to a Picture and then compares layer by layer. Errors in reading do
// not stop the comparison, so one broken line can also bring messages about the layers it failed
// to draw.
std::vector<std::string> check_readme_picture(std::string_view readme, const LayerRules& rules) {
  std::istringstream in{std::string(readme)};
  std::vector<std::string> errors;
  Picture picture;
  enum { kBefore, kHeading, kInside, kDone } place = kBefore;
  int number = 0;
  for (std::string line; place != kDone && std::getline(in, line);) {
    if (place == kBefore) {
      if (line == "### Layers") place = kHeading;
    } else if (line == "```") {
      // The first fence after the heading opens the picture and the next one closes it, which ends
      // the loop. A block left open never reaches kDone and counts as no picture.
      place = place == kHeading ? kInside : kDone;
    } else if (place == kInside) {
      // Counts from the first line inside the block, blank lines included, not from the top of the
      // README.
      ++number;
      // Columns must be counted in characters: a line character such as ─ takes three bytes in
      // UTF-8, so byte offsets would not match between lines.
      const std::optional<std::u32string> text = platform::utf8_decode(line);
      if (!text) {
        errors.push_back("line " + std::to_string(number) + " of the picture is not UTF-8");
        continue;
      }
      picture.read_line(*text, number, errors);
    }
  }
  if (place != kDone) return {"the README has no layer picture (a ``` block after ### Layers)"};
  // Layers are struck off as the table names them; what is left at the end is unknown to the
  // table.
  std::set<std::string> left = picture.shown();
  for (const std::string& layer : rules.layers()) {
    if (!left.erase(layer)) {
      errors.push_back("layer " + layer + " is not in the README's picture");
      continue;
    }
    const auto& direct = rules.directly_below(layer);
    const std::set<std::string> below(direct.begin(), direct.end());
    const std::set<std::string> drawn = picture.below(layer);
    if (drawn != below) {
      errors.push_back("layer " + layer + " is drawn on " + listed(drawn) +
                       " in the README's picture, on " + listed(below) + " in the table");
    }
  }
  for (const std::string& layer : left)
    errors.push_back("layer " + layer + " of the README's picture is not in the table");
  return errors;
}

}  // namespace layers
