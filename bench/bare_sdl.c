/* The floor for the SDL backend's start-up, built and run by bench/sdl_speed.sh:
 * a bare SDL program that loads a picture with SDL_image, opens a full-screen
 * window the way the backend does, blits the picture into its middle, shows it,
 * and waits for SIGTERM. Its other modes serve the script.
 *
 *   bare_sdl PICTURE            show PICTURE until SIGTERM
 *   bare_sdl --write W H FILE   write a W x H 24-bit BMP of gradients to FILE
 *   bare_sdl --watch            wait (at most ten seconds) until the pixel in the
 *                               middle of the X screen is not black
 */
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static volatile sig_atomic_t ending = 0;

static void on_term(int sig) {
  (void)sig;
  ending = 1;
}

static int write_picture(int w, int h, const char *path) {
  SDL_Surface *s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (!s) return 1;
  for (int y = 0; y < h; ++y) {
    Uint8 *row = (Uint8 *)s->pixels + (size_t)y * s->pitch;
    for (int x = 0; x < w; ++x) {
      row[3 * x] = (Uint8)(x * 255 / w);
      row[3 * x + 1] = (Uint8)(y * 255 / h);
      row[3 * x + 2] = (Uint8)(((x ^ y) & 31) * 4 + 64);
    }
  }
  int failed = SDL_SaveBMP(s, path) != 0;
  SDL_FreeSurface(s);
  return failed;
}

static int watch_middle(void) {
  Display *d = XOpenDisplay(NULL);
  if (!d) return 1;
  Window root = DefaultRootWindow(d);
  int x = DisplayWidth(d, DefaultScreen(d)) / 2, y = DisplayHeight(d, DefaultScreen(d)) / 2;
  for (int i = 0; i < 10000; ++i) {
    XImage *image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
    if (image) XDestroyImage(image);
    if (pixel & 0xFFFFFF) {
      XCloseDisplay(d);
      return 0;
    }
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  XCloseDisplay(d);
  return 1;
}

int main(int argc, char **argv) {
  if (argc == 2 && strcmp(argv[1], "--watch") == 0) return watch_middle();
  if (argc == 5 && strcmp(argv[1], "--write") == 0) return write_picture(atoi(argv[2]), atoi(argv[3]), argv[4]);
  if (argc != 2) {
    fprintf(stderr, "usage: %s PICTURE | --write W H FILE\n", argv[0]);
    return 2;
  }
  signal(SIGTERM, on_term);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface *picture = IMG_Load(argv[1]);
  SDL_DisplayMode mode;
  if (!picture || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Window *window = SDL_CreateWindow("Bare SDL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w, mode.h,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  SDL_Surface *target = window ? SDL_GetWindowSurface(window) : NULL;
  if (!target) {
    fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Rect at = {(target->w - picture->w) / 2, (target->h - picture->h) / 2, picture->w, picture->h};
  SDL_BlitSurface(picture, NULL, target, &at);
  SDL_UpdateWindowSurface(window);
  while (!ending) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100) && e.type == SDL_QUIT) break;
  }
  SDL_FreeSurface(picture);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
