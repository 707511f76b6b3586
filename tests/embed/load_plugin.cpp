// Loads the shared object tests/embed/plugin.cpp builds (its path the first
// argument) and calls it: prints the library's version and the JSON
// document of GMM on a 3 x 3 matrix and on a matrix it refuses.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::printf("dlopen: %s\n", dlerror());
    return 1;
  }
  using Json = int (*)(const double*, int, char*, std::size_t);
  using Version = const char* (*)();
  const auto json = reinterpret_cast<Json>(dlsym(plugin, "plugin_gmm_json"));
  const auto version = reinterpret_cast<Version>(dlsym(plugin, "plugin_version"));
  if (json == nullptr || version == nullptr) {
    std::printf("dlsym: %s\n", dlerror());
    return 1;
  }
  std::printf("version %s\n", version());
  const double m = std::nan("");
  const double cars[] = {1, 2, 6, 0.5, 1, 3, m, 1.0 / 3, 1};
  char text[4096];
  int status = json(cars, 3, text, sizeof text);
  std::printf("status %d\n%s", status, text);
  const double negative[] = {1, -2, 1, 1};
  status = json(negative, 2, text, sizeof text);
  std::printf("status %d\n%s", status, text);
  dlclose(plugin);
  return 0;
}
