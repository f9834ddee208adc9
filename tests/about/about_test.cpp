// The About box: its routines one by one (formatlong, GetDeviceBits,
// GetBitmapDimensions, the masked DrawImage, HandleAbutCtlColour) and the whole
// dialog opened by DoAboutBox on the headless backend at depths 24, 8 and 4, read
// while it is open and closed by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "about/about.h"
#include "config/dlgsupport.h"
#include "platform/backend/headless/headless.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/internal.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"
#include "tests/support/popup.h"

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);

TEST(FormatLong, PutsACommaAfterEveryThreeDigits) {
  const struct {
    uint32_t value;
    const char *text;
  } cases[] = {{0, "0"},         {7, "7"},           {999, "999"},           {1000, "1,000"},
               {65536, "65,536"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"}};
  for (const auto &c : cases) EXPECT_STREQ(formatlong(c.value), c.text) << c.value;
  // One buffer, overwritten by every call.
  EXPECT_EQ(formatlong(1), formatlong(2));
}

// The bits of one of the picture resources, as rows of colour indices.
struct Resource {
  int width = 0, height = 0, bits = 0;
  std::vector<RGBQUAD> table;
  std::vector<std::vector<int>> rows;  // top row first
};

Resource read_resource(const char *name) {
  Resource r;
  HRSRC found = FindResource(hMainInstance, name, RT_BITMAP);
  HGLOBAL h = found ? LoadResource(hMainInstance, found) : nullptr;
  if (!h) return r;
  const auto *bi = static_cast<const BITMAPINFOHEADER *>(LockResource(h));
  r.width = bi->biWidth;
  r.height = bi->biHeight;
  r.bits = bi->biBitCount;
  const auto *table = reinterpret_cast<const RGBQUAD *>(bi + 1);
  r.table.assign(table, table + (1 << r.bits));
  const auto *bits = reinterpret_cast<const uint8_t *>(table + (1 << r.bits));
  const int stride = (r.width * r.bits + 31) / 32 * 4;
  for (int y = r.height - 1; y >= 0; --y) {
    std::vector<int> row;
    for (int x = 0; x < r.width; ++x) {
      const int bit = x * r.bits;
      row.push_back((bits[y * stride + bit / 8] >> (8 - r.bits - bit % 8)) & ((1 << r.bits) - 1));
    }
    r.rows.push_back(row);
  }
  UnlockResource(h);
  FreeResource(h);
  return r;
}

class About : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    saved_ = plat::settings();
    plat::settings().screen_width = 640;
    plat::settings().screen_height = 480;
    plat::settings().depth = GetParam();
    plat::gdi::reset_display();
    hMainInstance = plat::program_instance();
    install_script("");
    owner_ = mirotest::make_popup(640, 480);
    ASSERT_NE(owner_, nullptr);
    MakeDialogObjects();
  }
  void TearDown() override {
    DeleteDialogObjects();
    mirotest::destroy_popup(owner_);
    plat::user::reset_queue();
    plat::backend::uninstall();
    plat::settings() = saved_;
    plat::gdi::reset_display();
  }
  void install_script(const std::string &script) {
    plat::backend::HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(plat::backend::parse_input_script(script, &o.input, &error)) << error;
    plat::backend::install(plat::backend::make_headless(o));
  }
  // What the dialog shows, read once it has painted: the texts of its statics and
  // its client area.
  struct Seen {
    bool open = false;
    std::string texts[6];  // controls 100 + i
    std::vector<COLORREF> pixels;
    int width = 0, height = 0;
    RECT colours_rect{};  // control 105 in client coordinates
  };
  static Seen seen;
  static void look(HWND, UINT, UINT id, DWORD) {
    HWND dlg = GetActiveWindow();
    KillTimer(nullptr, id);
    // The About box is the active window while it is open.
    seen.open = dlg && GetDlgItem(dlg, 105) != nullptr;
    if (!seen.open) return;
    for (int i = 1; i <= 5; ++i) {
      char text[256] = "";
      GetDlgItemText(dlg, 100 + i, text, sizeof text);
      seen.texts[i] = text;
    }
    RECT rc;
    GetClientRect(dlg, &rc);
    seen.width = rc.right;
    seen.height = rc.bottom;
    HDC dc = GetDC(dlg);
    for (int y = 0; y < rc.bottom; ++y)
      for (int x = 0; x < rc.right; ++x) seen.pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(dlg, dc);
    RECT r;
    GetWindowRect(GetDlgItem(dlg, 105), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    seen.colours_rect = RECT{tl.x, tl.y, br.x, br.y};
  }
  // Opens the About box, looks at it after 200 ms, and closes it by the script.
  int open(uint16_t flags, const std::string &script = "400 key Enter\n") {
    seen = Seen{};
    install_script(script);
    SetTimer(nullptr, 0, 200, look);
    static char application[] = "Mirovane (16 bit) 1.0e";
    static char copyright[] = ABOUT_COPYRIGHT;
    return DoAboutBox(owner_, application, copyright, flags);
  }

  plat::Settings saved_;
  HWND owner_ = nullptr;
};
About::Seen About::seen;
INSTANTIATE_TEST_SUITE_P(AllDepths, About, ::testing::Values(24, 8, 4),
                         [](const ::testing::TestParamInfo<int> &i) { return "Depth" + std::to_string(i.param); });

TEST_P(About, ShowsItsTextsAndTheDisplaysColours) {
  EXPECT_EQ(open(ABOUT_COLOURS | ABOUT_MEMORY | ABOUT_CENTRE), 1);
  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.texts[1], "Mirovane (16 bit) 1.0e");
  EXPECT_EQ(seen.texts[2], ABOUT_COPYRIGHT);
  const char *colours = GetParam() == 24 ? "16,777,216" : GetParam() == 8 ? "256" : "16";
  EXPECT_EQ(seen.texts[5], std::string("Your present Windows screen driver can display images having up to ") +
                               colours + " colours without dithering.");
  // "N bytes free - P% free resources", with the soft hyphen byte.
  const std::string memory = seen.texts[4];
  const std::string free_bytes = formatlong(GetFreeSpace(0));
  EXPECT_EQ(memory.substr(0, memory.find(' ')).find_first_not_of("0123456789,"), std::string::npos) << memory;
  EXPECT_NE(memory.find(" bytes free \xAD "), std::string::npos) << memory;
  const std::string tail = "% free resources";
  ASSERT_GT(memory.size(), tail.size());
  EXPECT_EQ(memory.substr(memory.size() - tail.size()), tail);
  EXPECT_EQ(GetDeviceBits(owner_), GetParam());
}

TEST_P(About, LeavesOutWhatItsFlagsDoNotAskFor) {
  EXPECT_EQ(open(0), 1);
  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.texts[4], "");
  EXPECT_EQ(seen.texts[5], "");
  EXPECT_EQ(seen.texts[1], "Mirovane (16 bit) 1.0e");
}

// The unicorn is drawn through its mask in the lower-left corner: where the mask
// is black the picture's own colours, exactly, and around it the dialog's grey.
TEST_P(About, DrawsTheUnicornThroughItsMaskOnTheGrey) {
  ASSERT_EQ(open(ABOUT_COLOURS), 1);
  ASSERT_TRUE(seen.open);
  const Resource picture = read_resource("UNICORN"), mask = read_resource("UNICORNMASK");
  ASSERT_EQ(picture.width, 192);
  ASSERT_EQ(mask.bits, 1);
  ASSERT_GE(seen.height, 192);
  const int top = seen.height - 192;
  int inked = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192 && x < seen.width; ++x) {
      // The colour sentence's static paints over its own rectangle.
      const RECT &c = seen.colours_rect;
      if (x >= c.left && x < c.right && top + y >= c.top && top + y < c.bottom) continue;
      const COLORREF shown = seen.pixels[static_cast<size_t>(top + y) * seen.width + x];
      COLORREF want = kGrey;
      if (mask.rows[y][x] == 0) {
        const RGBQUAD q = picture.table[picture.rows[y][x]];
        want = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        ++inked;
      } else {
        ASSERT_EQ(picture.rows[y][x], 0) << "the picture must be black around the unicorn";
      }
      ASSERT_EQ(shown, want) << "at " << x << "," << y;
    }
  EXPECT_GT(inked, 192 * 192 / 5);
}

// Escape is not its way out; Ok is, and nothing the dialog made stays alive.
TEST_P(About, EscapeIsIgnoredAndOkClosesLeavingNothing) {
  const size_t objects = plat::live_count(plat::Kind::GdiObject), windows = plat::live_count(plat::Kind::Window);
  EXPECT_EQ(open(ABOUT_MEMORY, "100 key Escape\n600 key Enter\n"), 1);
  EXPECT_TRUE(seen.open);  // still open at 200 ms, after the Escape
  EXPECT_EQ(aboutbrush, nullptr);
  EXPECT_EQ(lpapplication, nullptr);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
  EXPECT_EQ(plat::live_count(plat::Kind::Window), windows);
  EXPECT_EQ(plat::live_count(plat::Kind::Timer), 0u);
  // The Ok button by the mouse.
  EXPECT_EQ(open(0, "100 key Escape\n500 control 1\n"), 1);
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
  EXPECT_EQ(plat::live_count(plat::Kind::Window), windows);
}

TEST_P(About, WorksWithoutItsBrush) {
  plat::test::fail_nth(plat::Call::CreateSolidBrush, 1);
  EXPECT_EQ(open(ABOUT_COLOURS), 1);
  EXPECT_TRUE(seen.open);
  EXPECT_NE(seen.texts[5], "");
}

TEST(AboutRoutines, BitmapDimensionsOfTheResources) {
  hMainInstance = plat::program_instance();
  uint16_t w = 0, h = 0, bits = 0;
  ASSERT_EQ(GetBitmapDimensions("UNICORN", &w, &h, &bits), 1);
  EXPECT_EQ(w, 192);
  EXPECT_EQ(h, 192);
  EXPECT_EQ(bits, 4);
  ASSERT_EQ(GetBitmapDimensions("unicornmask", &w, &h, &bits), 1);
  EXPECT_EQ(bits, 1);
  w = 7;
  EXPECT_EQ(GetBitmapDimensions("NOSUCHBITMAP", &w, &h, &bits), 0);
  EXPECT_EQ(w, 7);
}

// HandleAbutCtlColour's answer for each kind of control.
TEST(AboutRoutines, CtlColourByKindOfControl) {
  HBRUSH brush = CreateSolidBrush(kGrey);
  HDC dc = CreateCompatibleDC(nullptr);
  const struct {
    int kind;
    bool brush;
    COLORREF text, back;
  } cases[] = {
      {CTLCOLOR_STATIC, true, RGB(0, 0, 128), RGB(1, 2, 3)},
      {CTLCOLOR_DLG, true, RGB(0, 0, 128), RGB(1, 2, 3)},
      {CTLCOLOR_BTN, true, RGB(0, 0, 0), RGB(192, 192, 192)},
      {CTLCOLOR_EDIT, false, RGB(9, 9, 9), RGB(8, 8, 8)},
      {CTLCOLOR_LISTBOX, false, RGB(9, 9, 9), RGB(8, 8, 8)},
  };
  for (const auto &c : cases) {
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkColor(dc, RGB(8, 8, 8));
    HBRUSH got = HandleAbutCtlColour(nullptr, dc, MAKELPARAM(0, c.kind), brush, RGB(0, 0, 128), RGB(1, 2, 3));
    EXPECT_EQ(got, c.brush ? brush : nullptr) << c.kind;
    EXPECT_EQ(SetTextColor(dc, 0), c.text) << c.kind;
    EXPECT_EQ(SetBkColor(dc, 0), c.back) << c.kind;
  }
  DeleteDC(dc);
  DeleteObject(brush);
}

// DrawImage draws nothing for no resource or one shorter than its header says,
// and leaves no object behind either way.
TEST(AboutRoutines, DrawImageRefusesMissingAndShortResources) {
  const size_t objects = plat::live_count(plat::Kind::GdiObject);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ old = SelectObject(dc, bmp);
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  DrawImage(dc, 0, 0, nullptr, SRCCOPY);
  HGLOBAL shortres = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + 64);
  auto *bi = static_cast<BITMAPINFOHEADER *>(GlobalLock(shortres));
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = 192;
  bi->biHeight = 192;
  bi->biPlanes = 1;
  bi->biBitCount = 4;
  GlobalUnlock(shortres);
  DrawImage(dc, 0, 0, shortres, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
  GlobalFree(shortres);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  EXPECT_EQ(plat::live_count(plat::Kind::GdiObject), objects);
}

}  // namespace
