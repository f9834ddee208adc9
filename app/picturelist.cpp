// --add and --list. Adding walks folders in name order, leaves hidden entries
// out, follows links to files and folders but never round a loop, and takes a
// file when a format library reads its type; everything else is reported with
// its reason. The list is written once, through SaveConfig, at the end.
#include "app/picturelist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "config/configfile.h"
#include "effects/effect.h"
#include "platform/kernel/kernel.h"
#include "show/image.h"
#include "show/imagelist.h"

namespace {

// A folder by its device and inode, which every path to it shares.
typedef std::pair<dev_t, ino_t> FolderId;

struct Adding {
  std::FILE *err = nullptr;
  int added = 0;
  int skipped = 0;
  std::set<FolderId> walked;     // every folder walked so far
  std::set<FolderId> ancestors;  // the folders above the one being walked
  std::map<std::string, bool> libraries;  // library file name: has the entry
};

// A path as one line of a message: control characters would break the line.
std::string printable(const std::string &path) {
  std::string out = path;
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

void skip(Adding *a, const std::string &path, const std::string &why) {
  std::fprintf(a->err, "mirovane: skipped %s: %s\n", printable(path).c_str(), why.c_str());
  ++a->skipped;
}

// True when a format library for the file's type is there and has its entry.
bool library_reads(Adding *a, const std::string &path, std::string *library_name) {
  char library[CONFIGPATHLEN + 16];
  FormatLibraryName(path.c_str(), library, sizeof library);
  *library_name = library;
  auto known = a->libraries.find(library);
  if (known != a->libraries.end()) return known->second;
  HINSTANCE module = LoadLibrary(library);
  bool reads = false;
  if (reinterpret_cast<uintptr_t>(module) >= 32) {
    reads = GetProcAddress(module, LIBR_ENTRY) != nullptr;
    FreeLibrary(module);
  }
  a->libraries[library] = reads;
  return reads;
}

void add_file(Adding *a, const std::string &path) {
  // A line of MIROVANE.INI holds the name up to its first comma, and ends at a
  // control character; such a name would come back as another file.
  if (path.size() >= sizeof(IMAGE{}.fileName))
    return skip(a, path, "the path is longer than " + std::to_string(sizeof(IMAGE{}.fileName) - 1) + " bytes");
  if (path.find(',') != std::string::npos) return skip(a, path, "MIROVANE.INI cannot keep a comma in a file name");
  if (printable(path) != path) return skip(a, path, "MIROVANE.INI cannot keep a control character in a file name");
  if (std::filesystem::path(path).extension().empty()) return skip(a, path, "no extension names its type");
  std::string library;
  if (!library_reads(a, path, &library)) return skip(a, path, "no format library reads this type (" + library + ")");
  // Opened without waiting, so a file that turns into a FIFO under us cannot hang.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return skip(a, path, std::strerror(errno));
  close(fd);
  if (imageindex >= MAXIMAGES) return skip(a, path, "the list is full (" + std::to_string(MAXIMAGES) + " pictures)");

  IMAGE image;
  std::memset(&image, 0, sizeof image);
  std::memcpy(image.fileName, path.data(), path.size());
  image.duration = DefaultDuration;
  image.effectIndex = DefaultEffect;
  image.flags = DefaultFirst;
  if (DefaultSound) image.flags |= IMAGE_SOUND;
  if (!InsertImageBlock(&image, -1)) return skip(a, path, "no memory for a longer list");
  ++a->added;
}

void add_path(Adding *a, const std::string &path);

void walk_folder(Adding *a, const std::string &path, const struct stat &st) {
  FolderId id{st.st_dev, st.st_ino};
  if (a->ancestors.count(id)) return skip(a, path, "a link back to a folder above it, not followed");
  if (a->walked.count(id)) return skip(a, path, "a folder already walked by another path");
  a->walked.insert(id);

  DIR *dir = opendir(path.c_str());
  if (!dir) return skip(a, path, std::strerror(errno));
  std::vector<std::string> names;
  errno = 0;
  while (const dirent *e = readdir(dir)) {
    if (e->d_name[0] != '.') names.push_back(e->d_name);  // hidden entries, "." and ".."
    errno = 0;
  }
  const int read_error = errno;
  closedir(dir);  // before going down, so a deep tree holds no descriptors open
  if (read_error != 0) skip(a, path, std::string("not read to the end: ") + std::strerror(read_error));
  std::sort(names.begin(), names.end());

  a->ancestors.insert(id);
  const std::string prefix = path == "/" ? path : path + "/";
  for (const std::string &name : names) add_path(a, prefix + name);
  a->ancestors.erase(id);
}

void add_path(Adding *a, const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    struct stat link;
    if (errno == ENOENT && lstat(path.c_str(), &link) == 0) return skip(a, path, "a link to nothing");
    return skip(a, path, std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) return walk_folder(a, path, st);
  if (!S_ISREG(st.st_mode)) return skip(a, path, "neither a file nor a folder");
  add_file(a, path);
}

// The list's memory, given back when a command is done with it.
void free_list() {
  if (BlockHandle) GlobalFree(BlockHandle);
  BlockHandle = 0;
  imageindex = 0;
}

}  // namespace

int AddPictures(const std::vector<std::string> &paths, std::FILE *err) {
  LoadConfig();
  Adding a;
  a.err = err;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  for (const std::string &given : paths) {
    std::filesystem::path p(given);
    if (p.is_relative() && !ec) p = here / p;
    std::string path = p.lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    add_path(&a, path);
  }

  int code = 0;
  if (a.added > 0) {
    const uint16_t count = imageindex;
    SaveConfig();
    // SaveConfig tells no failure; reading the file back does.
    LoadConfig();
    if (imageindex != count) {
      std::fprintf(err, "mirovane: MIROVANE.INI could not be written; nothing was added\n");
      code = 1;
    }
  }
  if (code == 0)
    std::fprintf(err, "mirovane: added %d picture%s, skipped %d\n", a.added, a.added == 1 ? "" : "s", a.skipped);
  free_list();
  return code;
}

int ListPictures(std::FILE *out) {
  LoadConfig();
  const int count = sizeof effect / sizeof effect[0];
  for (uint16_t i = 0; i < imageindex; i++) {
    IMAGE image;
    if (!GetImageBlock(&image, i)) continue;
    image.fileName[sizeof image.fileName - 1] = 0;
    // The file keeps whatever effect number it was given; one out of the table
    // shows as its number.
    std::string name = image.effectIndex < count ? effect[image.effectIndex].name
                                                 : "effect " + std::to_string(image.effectIndex);
    std::fprintf(out, "%s [%s]\n", image.fileName, name.c_str());
  }
  free_list();
  return std::fflush(out) == 0 ? 0 : 1;
}
