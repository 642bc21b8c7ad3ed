// The signals the program installs: a file grown past the size limit is a
// failed write the program goes on after, not its end.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/os/temp_directory_testing.h"

namespace platform {
namespace {

TEST(SignalsTest, AFileSizeLimitIsAFailedWrite) {
  testing::TempDirectory temp;
  const std::string path = (temp / "big").string();
  EXPECT_EXIT(
      {
        signals_install();
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1000;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(3);
        auto file = posix_file_system().create_exclusive(path, 0600);
        if (!file) std::exit(4);
        const std::vector<std::uint8_t> bytes(4000);
        const bool written = file->write_at(0, bytes);
        std::exit(!written && file->last_error() == EFBIG ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
