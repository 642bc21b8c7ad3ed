// pclfont SOURCE OUTDIR: makes the font library's soft fonts CALENDAR.FNT and
// PHONE.FNT in OUTDIR from the bitmap font SOURCE (a PCF file, gzip-compressed
// or not; the build uses Terminus Font Bold 12 x 24).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "pclfont/planifex_fonts.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pclfont SOURCE.pcf[.gz] OUTDIR\n");
    return 2;
  }
  auto source = tools::pcf_font_load(argv[1]);
  if (const auto* why = std::get_if<std::string>(&source)) {
    std::fprintf(stderr, "pclfont: %s\n", why->c_str());
    return 1;
  }
  const auto& font = std::get<tools::SourceFont>(source);
  for (const tools::SoftFontDesign* design :
       {&tools::kCalendarFontDesign, &tools::kPhoneFontDesign}) {
    auto built = tools::soft_font_build(*design, font);
    if (const auto* why = std::get_if<std::string>(&built)) {
      std::fprintf(stderr, "pclfont: %s\n", why->c_str());
      return 1;
    }
    const auto& bytes = std::get<std::vector<std::uint8_t>>(built);
    const std::filesystem::path out = std::filesystem::path(argv[2]) / design->member;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "pclfont: cannot write %s\n", out.c_str());
      std::filesystem::remove(out);
      return 1;
    }
  }
  return 0;
}
