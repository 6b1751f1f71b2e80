/*
 * Builds a site in a sibling folder named after the target and the process id, flushes it with one
 * syncfs, then renames it onto the target. An existing target is moved aside first and deleted
 * once the new folder is in place.
 */
#include "webarchive/site_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "logmodel/fenrik_error.h"

namespace fenrik::web {
namespace fs = std::filesystem;

namespace {

// Puts every file written under `folder` on disk (the pages skip a sync of
// their own): one syncfs of its file system instead of a sync per page.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failed open skips syncfs and close; a failed close counts as a failure too.
  bool synced = fd >= 0 && ::syncfs(fd) == 0;
  if (fd >= 0) synced = ::close(fd) == 0 && synced;
  if (!synced) throw FenrikError(std::string("cannot write the folder ") + folder.string());
}

}  // namespace

bool SiteFolderExists(const std::string& folder) {
  std::error_code error;
  // symlink_status looks at a link itself, so a dangling link counts as existing; an error gives
  // false.
  return fs::symlink_status(folder, error).type() != fs::file_type::not_found && !error;
}

void PublishSite(const std::string& folder, bool replace, const std::function<void(const std::string&)>& write) {
  fs::path target = fs::path(folder);
  // A trailing separator leaves no filename: "out/site/" becomes "out/site", so the sibling names
  // get the right prefix.
  if (target.has_filename() == false) target = target.parent_path();
  const bool exists = SiteFolderExists(target.string());
  if (exists && !replace) throw FenrikError(target.string() + " exists; --force replaces it");
  if (exists && !fs::is_directory(target)) throw FenrikError(target.string() + " exists and is no folder");
  const std::string suffix = std::string(".") + std::to_string(::getpid());
  const fs::path temp = target.string() + ".building" + suffix;
  const fs::path old = target.string() + ".old" + suffix;
  std::error_code error;
  fs::remove_all(temp, error);
  if (!fs::create_directory(temp, error) || error)
    throw FenrikError("cannot create the folder " + temp.string() + ": " + error.message());
  try {
    write(temp.string());
    SyncFolder(temp);
    if (exists) {
      fs::rename(target, old);
      // If the new folder cannot take the target's name, the old site is renamed back before the
      // error goes on.
      try {
        fs::rename(temp, target);
      } catch (...) {
        fs::rename(old, target, error);
        throw;
      }
      fs::remove_all(old, error);
    } else {
      fs::rename(temp, target);
    }
  } catch (const fs::filesystem_error& failure) {
    fs::remove_all(temp, error);
    throw FenrikError(std::string("cannot put the site in place: ") + failure.what());
  } catch (...) {
    fs::remove_all(temp, error);
    throw;
  }
}

}  // namespace fenrik::web
