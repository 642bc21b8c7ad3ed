// Drawing the line, shade and block characters of box_drawing.h.
//
// A line character is drawn in three passes: every double arm as a solid
// band three strokes wide, then the channel (the middle stroke) of every
// double arm cleared, then every single arm. Where an arm stops depends on
// the arms across it ("perpendicular") and on the arm opposite it:
//
//   arm     opposite arm   perpendicular arms        reaches to
//   single  present        any                       the far side of the centre
//   single  none           double on both sides      the near stroke of that double
//   single  none           double on one side        the far stroke of that double
//   single  none           single                    the far side of the centre
//   double  present        any                       band and channel: far side of the centre
//   double  none           a double                  band: far stroke; channel: far side of centre
//   double  none           single                    band and channel: far side of the centre
//
// Clearing the channels after the bands leaves, at a corner or crossing of
// double lines, an outer stroke that turns the corner and inner strokes that
// stop at each other; drawing single arms last lets a single line cross or
// meet the gap of a double one.
#include "pclfont/box_drawing.h"

#include <array>

namespace tools {
namespace {

enum Arm : int { kNone = 0, kSingle = 1, kDouble = 2 };
enum Side : int { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// Arms of 0xB3-0xDA, in the order up, right, down, left.
// clang-format off
constexpr const char* kArms[] = {
    "1010", "1011", "1012", "2021", "0021", "0012", "2022", "2020",  // │┤╡╢╖╕╣║
    "0022", "2002", "2001", "1002", "0011", "1100", "1101", "0111",  // ╗╝╜╛┐└┴┬
    "1110", "0101", "1111", "1210", "2120", "2200", "0220", "2202",  // ├─┼╞╟╚╔╩
    "0222", "2220", "0202", "2222", "1202", "2101", "0212", "0121",  // ╦╠═╬╧╨╤╥
    "2100", "1200", "0210", "0120", "2121", "1212", "1001", "0110",  // ╙╘╒╓╫╪┘┌
};
// clang-format on
constexpr std::uint8_t kFirstLine = 0xB3;
constexpr std::uint8_t kLastLine = 0xDA;
static_assert(sizeof(kArms) / sizeof(kArms[0]) == kLastLine - kFirstLine + 1);

// The order in which a 5 x 5 shade tile's dots are inked: a spiral out from
// the centre, so that light shades are small clusters.
// clang-format off
constexpr std::array<std::array<int, 5>, 5> kShadeOrder = {{
    {20, 21, 22, 23, 24},
    {19,  6,  7,  8,  9},
    {18,  5,  0,  1, 10},
    {17,  4,  3,  2, 11},
    {16, 15, 14, 13, 12},
}};
// clang-format on

// Positions across one axis, measured from the cell's top or left edge.
struct Axis {
  int size;  // the cell's extent on this axis
  int c0;    // the centre stroke [c0, c1); a double line's channel
  int c1;
  int o0;  // a double line's band [o0, o1)
  int o1;
};

Axis axis(int size, int thickness) {
  const int c0 = (size - thickness) / 2;
  return {size, c0, c0 + thickness, c0 - thickness, c0 + 2 * thickness};
}

// An extent [from, to) along an arm's own axis.
struct Span {
  int from;
  int to;
};

// An arm from its edge inwards: from the low edge (top, left) to low_end,
// or from high_start to the high edge (bottom, right); the two positions
// mirror each other about the centre.
Span towards_centre(const Axis& a, bool from_low_edge, int low_end, int high_start) {
  return from_low_edge ? Span{0, low_end} : Span{high_start, a.size};
}

struct ArmSpans {
  Span line;     // single: the stroke; double: the band
  Span channel;  // double only
};

// Where one arm's line (and channel) lie, by the table at the top of the file.
ArmSpans arm_spans(const Axis& a, bool low_edge, Arm arm, Arm opposite, Arm perp_a, Arm perp_b) {
  const bool perp_double_both = perp_a == kDouble && perp_b == kDouble;
  const bool perp_double_any = perp_a == kDouble || perp_b == kDouble;
  if (arm == kSingle) {
    if (opposite == kNone && perp_double_both) {
      return {towards_centre(a, low_edge, a.c0, a.c1), {}};
    }
    if (opposite == kNone && perp_double_any) {
      return {towards_centre(a, low_edge, a.o1, a.o0), {}};
    }
    return {towards_centre(a, low_edge, a.c1, a.c0), {}};
  }
  const Span channel = towards_centre(a, low_edge, a.c1, a.c0);
  if (opposite == kNone && perp_double_any) {
    return {towards_centre(a, low_edge, a.o1, a.o0), channel};
  }
  return {channel, channel};
}

// The rectangle of a vertical (up/down) or horizontal (left/right) arm.
DotBox vertical_box(Span along, int x0, int x1) { return {x0, along.from, x1, along.to}; }
DotBox horizontal_box(Span along, int y0, int y1) { return {along.from, y0, along.to, y1}; }

Bitmap draw_lines(const char* arms_text, const BoxGeometry& g) {
  std::array<Arm, 4> arms{};
  for (int i = 0; i < 4; ++i) arms[i] = static_cast<Arm>(arms_text[i] - '0');
  const Axis across_x = axis(g.width, g.thickness);   // x positions of vertical strokes
  const Axis across_y = axis(g.height, g.thickness);  // y positions of horizontal strokes

  struct Placed {
    Arm arm;
    DotBox line;
    DotBox channel;
  };
  std::array<Placed, 4> placed{};
  for (const Side side : {kUp, kDown}) {
    const bool low = side == kUp;
    const ArmSpans s =
        arm_spans(across_y, low, arms[side], arms[low ? kDown : kUp], arms[kLeft], arms[kRight]);
    const bool dbl = arms[side] == kDouble;
    placed[side] = {
        arms[side],
        vertical_box(s.line, dbl ? across_x.o0 : across_x.c0, dbl ? across_x.o1 : across_x.c1),
        vertical_box(s.channel, across_x.c0, across_x.c1)};
  }
  for (const Side side : {kLeft, kRight}) {
    const bool low = side == kLeft;
    const ArmSpans s =
        arm_spans(across_x, low, arms[side], arms[low ? kRight : kLeft], arms[kUp], arms[kDown]);
    const bool dbl = arms[side] == kDouble;
    placed[side] = {
        arms[side],
        horizontal_box(s.line, dbl ? across_y.o0 : across_y.c0, dbl ? across_y.o1 : across_y.c1),
        horizontal_box(s.channel, across_y.c0, across_y.c1)};
  }

  Bitmap cell(g.width, g.height);
  for (const Placed& p : placed) {
    if (p.arm == kDouble) cell.fill(p.line);
  }
  for (const Placed& p : placed) {
    if (p.arm == kDouble) cell.fill(p.channel, false);
  }
  for (const Placed& p : placed) {
    if (p.arm == kSingle) cell.fill(p.line);
  }
  return cell;
}

Bitmap draw_shade(int dots_of_25, const BoxGeometry& g) {
  Bitmap cell(g.width, g.height);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (kShadeOrder[static_cast<std::size_t>(y % 5)][static_cast<std::size_t>(x % 5)] <
          dots_of_25) {
        cell.set(x, y);
      }
    }
  }
  return cell;
}

}  // namespace

bool BoxGeometry::fits() const {
  return thickness > 0 && width >= 3 * thickness && height >= 3 * thickness;
}

bool is_box_drawing(std::uint8_t code) { return code >= 0xB0 && code <= 0xDF; }

std::optional<Bitmap> box_drawing_glyph(std::uint8_t code, const BoxGeometry& g) {
  if (!is_box_drawing(code) || !g.fits()) return std::nullopt;
  if (code >= kFirstLine && code <= kLastLine) return draw_lines(kArms[code - kFirstLine], g);
  Bitmap cell(g.width, g.height);
  switch (code) {
    case 0xB0: return draw_shade(6, g);   // light shade, about a quarter
    case 0xB1: return draw_shade(13, g);  // medium shade, about a half
    case 0xB2: return draw_shade(19, g);  // dark shade, about three quarters
    case 0xDB: cell.fill({0, 0, g.width, g.height}); break;
    case 0xDC: cell.fill({0, g.height / 2, g.width, g.height}); break;
    case 0xDD: cell.fill({0, 0, g.width / 2, g.height}); break;
    case 0xDE: cell.fill({g.width / 2, 0, g.width, g.height}); break;
    case 0xDF: cell.fill({0, 0, g.width, g.height / 2}); break;
  }
  return cell;
}

}  // namespace tools
