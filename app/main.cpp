// The program's entry: reads the platform's own options, sets the platform up
// (headless or on SDL) and hands the rest of the command line to WINMAIN.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/options.h"
#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/settings.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/internal.h"
#include "platform/user/user.h"
#include "shell/scrnsave.h"
#include "shell/version.h"

namespace {

// Reports the message on stderr with a pointer to --help and returns 2, the exit status the usage
// text gives for a bad option.
int bad_option(const std::string &message) {
  std::fprintf(stderr, "mirovane: %s\nTry 'mirovane --help' for the options.\n", message.c_str());
  return 2;
}

// Reads the whole file as bytes. Returns false when it cannot be opened or the read fails.
bool read_text(const std::string &path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char **argv) {
  ProgramOptions o;
  std::string error;
  // XSCREENSAVER_WINDOW is passed along for --root. A bad option ends the run before anything is
  // set up.
  if (!ParseProgramOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &o, &error)) return bad_option(error);
  if (o.help) {
    std::fputs(ProgramUsage(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("mirovane %s\n", MirovaneVersion());
    return 0;
  }

  plat::Settings &s = plat::settings();
  s.headless = o.headless;
  s.depth = o.depth;
  s.timer_ms = o.timer_ms;
  if (!o.windows_dir.empty()) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(o.windows_dir, ec);
    // A relative directory is made absolute and normalized, and trailing slashes are cut so
    // "/etc/win/" and "/etc/win" match; "/" itself stays. If the path cannot be made absolute, it
    // is kept as given.
    s.windows_dir = ec ? o.windows_dir : dir.lexically_normal().string();
    while (s.windows_dir.size() > 1 && s.windows_dir.back() == '/') s.windows_dir.pop_back();
  }

  if (o.headless) {
    plat::backend::HeadlessOptions h;
    s.screen_width = o.screen_width;
    s.screen_height = o.screen_height;
    h.set_clock = true;
    h.clock_epoch = o.clock_given ? o.clock_epoch : std::time(nullptr);
    h.run_ms = o.run_ms;
    h.handle_signals = true;
    h.real_time_when_unbounded = true;
    if (!o.input_file.empty()) {
      std::string text;
      if (!read_text(o.input_file, &text)) return bad_option("cannot read the input file " + o.input_file);
      if (!plat::backend::parse_input_script(text, &h.input, &error))
        return bad_option(o.input_file + ": " + error);
    }
    if (!o.frames_dir.empty()) {
      std::error_code ec;
      // A failure here is not checked itself. is_directory below decides, and it also accepts a
      // directory that already existed.
      std::filesystem::create_directories(o.frames_dir, ec);
      if (!std::filesystem::is_directory(o.frames_dir))
        return bad_option("cannot make the frames directory " + o.frames_dir);
      h.frames_dir = o.frames_dir;
      h.frames_every_ms = o.frames_every_ms;
    }
    plat::backend::install(plat::backend::make_headless(h));
  } else {
    plat::backend::SdlOptions sdl;
    sdl.foreign_window = o.window_id;
    if (!plat::backend::start_sdl(sdl, &error)) {
      std::fprintf(stderr, "mirovane: %s\n", error.c_str());
      return 1;
    }
  }
  plat::gdi::reset_display();

  // Without the instance lock another copy is running, so WINMAIN gets this instance as the
  // previous one. Only the copy that took the lock releases it.
  HINSTANCE previous = plat::acquire_instance_lock() ? nullptr : plat::program_instance();
  std::string command_line = o.command_line;
  int code = WINMAIN(plat::program_instance(), previous, command_line.data(), SW_SHOWNORMAL);
  plat::backend::uninstall();
  if (!previous) plat::release_instance_lock();
  return code;
}
