// The program's icon: resource 100 is a whole .ico file with 32 x 32 and
// 16 x 16 images, and the SDL backend (on SDL's "offscreen" driver) gives it to
// the windows of a class that names it, and leaves out an icon it cannot read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/module_resources.h"
#include "tests/user/user_fixture.h"

namespace {

uint32_t le(const uint8_t *p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

std::pair<const uint8_t *, size_t> bytes_of(HICON icon) {
  const uint8_t *data = nullptr;
  size_t size = 0;
  if (!plat::user::icon_data(icon, &data, &size)) return {nullptr, 0};
  return {data, size};
}

// The sizes of the images of an .ico file, each checked to lie inside the file
// and to be a DIB of its size (twice the height: colour and mask) or a PNG.
// Empty when the file is not a well-formed icon.
std::set<int> ico_sizes(const uint8_t *d, size_t size) {
  std::set<int> sizes;
  if (size < 6 || le(d, 2) != 0 || le(d + 2, 2) != 1) return {};
  const uint32_t count = le(d + 4, 2);
  if (count == 0 || 6 + 16 * count > size) return {};
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *e = d + 6 + 16 * i;
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const uint32_t length = le(e + 8, 4), offset = le(e + 12, 4);
    if (w != h || length < 40 || offset > size || length > size - offset) return {};
    const uint8_t *image = d + offset;
    const bool png = image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G';
    const bool dib = le(image, 4) == 40 && static_cast<int>(le(image + 4, 4)) == w &&
                     static_cast<int>(le(image + 8, 4)) == 2 * h;
    if (!png && !dib) return {};
    sizes.insert(w);
  }
  return sizes;
}

}  // namespace

TEST(ProgramIcon, ResourceIsAnIcoWithBothSizes) {
  HICON icon = LoadIcon(plat::program_instance(), MAKEINTRESOURCE(100));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIcon(plat::program_instance(), MAKEINTRESOURCE(100)), icon);
  auto [data, size] = bytes_of(icon);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(ico_sizes(data, size), (std::set<int>{16, 32}));
}

class SdlIconTest : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(plat::backend::start_sdl(plat::backend::SdlOptions{}, &error)) << error;
  }
  void TearDown() override {
    UserTest::TearDown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }

  // A shown pop-up of a class with this icon.
  HWND window_with(HICON icon) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hIcon = icon;
    wc.lpszClassName = "IconClass";
    EXPECT_NE(RegisterClass(&wc), 0);
    return CreateWindow("IconClass", "icon", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr, nullptr, nullptr,
                        nullptr);
  }
  void done(HWND window) {
    DestroyWindow(window);
    UnregisterClass("IconClass", nullptr);
  }
};

TEST_F(SdlIconTest, WindowOfTheSaverClassGetsTheProgramIcon) {
  HWND window = window_with(LoadIcon(plat::program_instance(), MAKEINTRESOURCE(100)));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(plat::backend::sdl_window_has_icon(window));
  HWND plain = popup();  // its class has no icon
  EXPECT_FALSE(plat::backend::sdl_window_has_icon(plain));
  done(window);
  EXPECT_FALSE(plat::backend::sdl_window_has_icon(window));
}

TEST_F(SdlIconTest, UnreadableIconIsLeftOut) {
  auto [real, real_size] = bytes_of(LoadIcon(plat::program_instance(), MAKEINTRESOURCE(100)));
  ASSERT_GT(real_size, 200u);
  // Bytes that stay alive as long as LoadIcon remembers them: the whole run.
  static const unsigned char garbage[] = "not an icon at all, just some text";
  static std::vector<unsigned char> cut(real, real + 200);  // directory intact, images cut off
  const plat::ResourceTable program = plat::current_module_resources();
  std::vector<plat::ModuleResource> rows(program.rows, program.rows + program.count);
  rows.push_back(plat::ModuleResource{3, nullptr, 9001, garbage, sizeof garbage});
  rows.push_back(plat::ModuleResource{3, nullptr, 9002, cut.data(), cut.size()});
  plat::register_module_resources(rows.data(), rows.size());
  struct PutBack {
    plat::ResourceTable table;
    ~PutBack() { plat::register_module_resources(table.rows, table.count); }
  } put_back{program};
  for (int id : {9001, 9002}) {
    SCOPED_TRACE(id);
    HICON icon = LoadIcon(plat::program_instance(), MAKEINTRESOURCE(id));
    ASSERT_NE(icon, nullptr);
    HWND window = window_with(icon);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(plat::backend::sdl_window_has_icon(window));
    done(window);
  }
}
