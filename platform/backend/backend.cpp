// The backend in use, made headless on first use when the program installed none.
#include "platform/backend/backend.h"

#include "platform/backend/headless/headless.h"

namespace plat::backend {
namespace {

std::unique_ptr<Backend> &slot() {
  static std::unique_ptr<Backend> b;
  return b;
}

}  // namespace

Backend &current() {
  if (!slot()) slot() = make_headless(HeadlessOptions{});
  return *slot();
}

void install(std::unique_ptr<Backend> backend) {
  slot().reset();
  slot() = std::move(backend);
}

void uninstall() { slot().reset(); }

}  // namespace plat::backend
