#include "logsource/packed_members.h"

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "logsource/input_messages.h"

namespace fenrik {

void PackedMembers::Read(const std::string& path, std::string_view packed_name, size_t index,
                         const std::function<void(int64_t)>& on_size,
                         const std::function<void(std::string_view)>& on_block) {
  std::shared_ptr<Unpacking> unpacking;
  {
    std::lock_guard lock(mutex_);
    auto& slot = files_[path];
    if (!slot) slot = std::make_shared<Unpacking>();
    unpacking = slot;
  }
  std::lock_guard lock(unpacking->mutex);
  if (unpacking->file && unpacking->positioned && unpacking->member.index > index) unpacking->file.reset();
  if (!unpacking->file) {
    unpacking->file = PackedFile::Open(path, packed_name, limits_);
    unpacking->positioned = false;
    if (!unpacking->file) throw FenrikError(NotALogMessage(packed_name));
  }
  PackedFile& file = *unpacking->file;
  try {
    while (!unpacking->positioned || unpacking->member.index < index) {
      unpacking->positioned = file.Next(unpacking->member);
      if (!unpacking->positioned) throw FenrikError(CannotOpenMessage(packed_name));
    }
    on_size(unpacking->member.size);
    file.Read(on_block);
  } catch (...) {
    unpacking->file.reset();  // a reader that failed half way is of no more use
    unpacking->positioned = false;
    throw;
  }
  // On to the next member; after the last, the file is let go (and a gzip
  // file's check, which covers the member just read, is made).
  try {
    unpacking->positioned = file.Next(unpacking->member);
  } catch (...) {
    unpacking->file.reset();
    unpacking->positioned = false;
    throw;
  }
  if (!unpacking->positioned) unpacking->file.reset();
}

}  // namespace fenrik
