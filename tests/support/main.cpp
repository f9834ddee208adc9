// Test entry: every test runs with its own configuration directory and must leave
// nothing alive in the platform layer; a leak fails the test that caused it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/registry.h"
#include "tests/support/support.h"

namespace {

// Names for the leak message; Count marks the end of the kinds and is never reported.
const char *kind_name(plat::Kind k) {
  switch (k) {
    case plat::Kind::GlobalBlock: return "global blocks";
    case plat::Kind::GdiObject: return "GDI objects";
    case plat::Kind::Dc: return "device contexts";
    case plat::Kind::Window: return "windows";
    case plat::Kind::Timer: return "timers";
    case plat::Kind::Library: return "libraries";
    case plat::Kind::WindowClass: return "window classes";
    case plat::Kind::Resource: return "resources";
    case plat::Kind::Count: break;
  }
  return "?";
}

// Faults are reset when each test starts and ends, so a fail_nth left unused in one test never
// reaches the next. At the end, every kind of platform object must have a live count of zero, or
// the test that just ran fails.
class LeakCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo &) override {
    plat::test::reset_faults();
    mirotest::fresh_windows_dir();
  }
  void OnTestEnd(const testing::TestInfo &) override {
    plat::test::reset_faults();
    for (int k = 0; k < static_cast<int>(plat::Kind::Count); ++k) {
      size_t n = plat::live_count(static_cast<plat::Kind>(k));
      if (n != 0) {
        ADD_FAILURE() << "left alive after the test: " << n << " " << kind_name(static_cast<plat::Kind>(k));
      }
    }
  }
};

}  // namespace

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  // Appended after InitGoogleTest; googletest owns the listener from here. The configuration
  // directory is removed only after all tests have run.
  testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
  int result = RUN_ALL_TESTS();
  mirotest::remove_windows_dir();
  return result;
}
