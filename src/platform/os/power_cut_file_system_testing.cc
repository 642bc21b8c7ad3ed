// The power-cutting file system of power_cut_file_system_testing.h.
#include "platform/os/power_cut_file_system_testing.h"

#include <cerrno>
#include <cstring>

#include "platform/os/whole_file.h"

namespace platform::testing {
namespace {

// Runs file operations on a base file system while keeping a model of what the disk would hold
// after a power cut. A call that changes something first asks step(), then works on the base, and
// enters the model only once the base has succeeded. An id into contents_ stands for a file's
// bytes; names_ and durable_names_ map names to ids, so bytes and names become durable separately.
// power_off() rebuilds the directory from that model. An open CutFile refers back to its
// PowerCutFileSystem, which must outlive it.
constexpr std::size_t kMaxFile = std::size_t{1} << 30;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Replays one recorded change. keep is how many bytes of a write arrive, counted from its start; a
// truncation ignores it and is replayed whole.
void apply(std::vector<std::uint8_t>& bytes, const PowerCutFileSystem::Change& change,
           std::size_t keep) {
  if (change.truncation) {
    bytes.resize(static_cast<std::size_t>(change.offset));
    return;
  }
  const auto end = static_cast<std::size_t>(change.offset) + keep;
  // A write past the end fills the gap with zeros: 4 bytes held, then 2 written at offset 6, make
  // 8 bytes with zeros at 4 and 5.
  if (bytes.size() < end) bytes.resize(end);
  if (keep > 0) std::memcpy(bytes.data() + change.offset, change.bytes.data(), keep);
}

class CutFile final : public File {
 public:
  CutFile(PowerCutFileSystem& owner, std::unique_ptr<File> base, std::size_t id)
      : owner_(owner), base_(std::move(base)), id_(id) {}

  OsResult<Done> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
    return base_->read_at(offset, out);
  }
  OsResult<Done> write_at(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    // Asked before the base is touched, so a write stopped by the cut reaches neither the base
    // file nor the recorded changes.
    if (!owner_.step()) return OsError{EIO};
    if (auto written = base_->write_at(offset, data); !written) return written;
    owner_.content(id_).since.push_back({false, offset, {data.begin(), data.end()}});
    return Done{};
  }
  OsResult<std::uint64_t> size() override { return base_->size(); }
  OsResult<Done> close() override { return base_->close(); }
  OsResult<Done> sync() override {
    if (!owner_.step()) return OsError{EIO};
    if (auto synced = base_->sync(); !synced) return synced;
    // What the file holds now is on the disk.
    PowerCutFileSystem::Content& content = owner_.content(id_);
    for (const auto& change : content.since)
      apply(content.durable, change, change.bytes.size());
    content.since.clear();
    return Done{};
  }
  OsResult<Done> truncate(std::uint64_t size) override {
    if (!owner_.step()) return OsError{EIO};
    if (auto cut = base_->truncate(size); !cut) return cut;
    owner_.content(id_).since.push_back({true, size, {}});
    return Done{};
  }

 private:
  PowerCutFileSystem& owner_;
  std::unique_ptr<File> base_;
  std::size_t id_;
};

}  // namespace

PowerCutFileSystem::PowerCutFileSystem(FileSystem& base, const std::string& directory)
    : ForwardingFileSystem(base) {
  directory_ = absolute_directory(directory);
  for (const std::string& name : base_.list_directory(directory_).value_or(std::vector<std::string>{})) {
    const std::string path = directory_ + "/" + name;
    if (!base_.is_regular_file(path)) continue;
    auto bytes = read_whole_file(base_, path, kMaxFile);
    if (!bytes) continue;
    const std::size_t id = new_content(std::move(*bytes));
    names_[name] = id;
    durable_names_[name] = id;
  }
}

void PowerCutFileSystem::cut_after(std::int64_t n, Cut how) {
  // Counted from the steps already taken: after 5 steps, n = 2 sets the limit to 7, so two more
  // steps pass and the next one cuts. With n = 0 the very next step cuts.
  limit_ = n < 0 ? -1 : steps_ + n;
  how_ = how;
}

// Uses the Cut last given to cut_after(), even with a negative n, or kDrop when there was none.
void PowerCutFileSystem::cut_now() {
  if (!cut_) power_off();
}

bool PowerCutFileSystem::step() {
  if (cut_) return false;
  if (limit_ >= 0 && steps_ >= limit_) {
    power_off();
    return false;
  }
  ++steps_;
  return true;
}

std::string PowerCutFileSystem::absolute_directory(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/')
    absolute = base_.current_directory().value_or(".") + "/" + path;
  // Erasing two characters keeps one slash: "/a/./b" becomes "/a/b". The search starts again each
  // time, so "/././" is reduced too.
  for (std::size_t at; (at = absolute.find("/./")) != std::string::npos;) absolute.erase(at, 2);
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  if (absolute.size() > 2 && absolute.ends_with("/.")) absolute.resize(absolute.size() - 2);
  return absolute;
}

std::string PowerCutFileSystem::watched_name(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/')
    absolute = base_.current_directory().value_or(".") + "/" + path;
  for (std::size_t at; (at = absolute.find("/./")) != std::string::npos;) absolute.erase(at, 2);
  // Only entries directly in the directory match: with "/w" watched, "/w/F" gives "F" and
  // "/w/sub/F" gives an empty name.
  if (directory_of(absolute) != directory_) return {};
  return absolute.substr(absolute.rfind('/') + 1);
}

std::size_t PowerCutFileSystem::new_content(std::vector<std::uint8_t> durable) {
  contents_.push_back({std::move(durable), {}});
  return contents_.size() - 1;
}

OsResult<std::unique_ptr<File>> PowerCutFileSystem::wrapped(OsResult<std::unique_ptr<File>> opened,
                                                            const std::string& name, bool fresh) {
  if (!opened || name.empty()) return opened;
  std::unique_ptr<File> file = std::move(*opened);
  auto found = names_.find(name);
  if (fresh || found == names_.end()) {
    // A new file (or one made past this file system): nothing of it is
    // durable yet but what it holds already.
    std::vector<std::uint8_t> now;
    if (!fresh && found == names_.end()) {
      const auto size = file->size();
      now.resize(size ? static_cast<std::size_t>(*size) : 0);
      if (!now.empty() && !file->read_at(0, now)) now.clear();
    }
    const std::size_t id = new_content();
    // Bytes found in a file not known before enter as one unsynced write at offset 0; the next
    // sync() of the file makes them durable.
    if (!fresh) contents_[id].since.push_back({false, 0, std::move(now)});
    names_[name] = id;
    return std::unique_ptr<File>(std::make_unique<CutFile>(*this, std::move(file), id));
  }
  return std::unique_ptr<File>(std::make_unique<CutFile>(*this, std::move(file), found->second));
}

OsResult<std::unique_ptr<File>> PowerCutFileSystem::open(const std::string& path, OpenMode mode) {
  const std::string name = watched_name(path);
  const bool creates = mode == OpenMode::kCreate || mode == OpenMode::kCreateExclusive;
  if (creates && !step()) return OsError{EIO};
  const bool existed = !name.empty() && names_.count(name) > 0;
  auto file = base_.open(path, mode);
  if (!file) return file;
  if (mode == OpenMode::kCreate && existed) {
    // The synced bytes stay in durable, so a kDrop cut before the next sync brings them back
    // although the program saw the file emptied.
    contents_[names_[name]].since.push_back({true, 0, {}});
    return wrapped(std::move(file), name, false);
  }
  return wrapped(std::move(file), name, creates && !existed);
}

OsResult<std::unique_ptr<File>> PowerCutFileSystem::create_exclusive(const std::string& path,
                                                                     std::uint32_t permissions) {
  if (!step()) return OsError{EIO};
  return wrapped(base_.create_exclusive(path, permissions), watched_name(path), true);
}

OsResult<Done> PowerCutFileSystem::remove(const std::string& path) {
  if (!step()) return OsError{EIO};
  if (auto removed = base_.remove(path); !removed) return removed;
  // durable_names_ still holds the name, so a cut before the directory is synced brings the file
  // back.
  names_.erase(watched_name(path));
  return Done{};
}

OsResult<Done> PowerCutFileSystem::rename(const std::string& from, const std::string& to) {
  if (!step()) return OsError{EIO};
  if (auto renamed = base_.rename(from, to); !renamed) return renamed;
  const std::string source = watched_name(from);
  const std::string target = watched_name(to);
  const auto found = names_.find(source);
  if (found != names_.end()) {
    // The id moves with the file: with F:0 and T:1 in names_, renaming T to F leaves F:1, while a
    // durable F:0 stays until the directory is synced. Erasing the source before setting the
    // target keeps the entry when both names are the same.
    const std::size_t id = found->second;
    names_.erase(found);
    if (!target.empty()) names_[target] = id;
  } else if (!target.empty()) {
    names_.erase(target);
  }
  return Done{};
}

OsResult<Done> PowerCutFileSystem::link(const std::string& from, const std::string& to) {
  if (!step()) return OsError{EIO};
  if (auto linked = base_.link(from, to); !linked) return linked;
  const auto found = names_.find(watched_name(from));
  const std::string target = watched_name(to);
  if (found != names_.end() && !target.empty()) names_[target] = found->second;
  return Done{};
}

OsResult<Done> PowerCutFileSystem::sync_directory(const std::string& path) {
  if (!step()) return OsError{EIO};
  if (auto synced = base_.sync_directory(path); !synced) return synced;
  // Makes names durable, not bytes: a new file whose own sync() was never called comes back empty
  // after a kDrop cut.
  if (absolute_directory(path) == directory_) durable_names_ = names_;
  return Done{};
}

void PowerCutFileSystem::power_off() {
  cut_ = true;
  // Every name the program made or had goes; the names on the disk come
  // back with the bytes on the disk.
  for (const auto& [name, id] : names_) (void)base_.remove(directory_ + "/" + name);
  for (const auto& [name, id] : durable_names_) {
    const std::string path = directory_ + "/" + name;
    (void)base_.remove(path);
    std::vector<std::uint8_t> bytes = contents_[id].durable;
    if (how_ == Cut::kTear) {
      const auto& since = contents_[id].since;
      std::size_t last_kept = since.size();
      // Changes 0, 2, 4 and so on are kept. Of four 10-byte writes, 0 arrives whole, 2 as the last
      // kept with 5 bytes, and 1 and 3 are lost.
      for (std::size_t i = 0; i < since.size(); i += 2) last_kept = i;
      for (std::size_t i = 0; i < since.size(); i += 2)
        apply(bytes, since[i], i == last_kept ? since[i].bytes.size() / 2 : since[i].bytes.size());
    }
    // Goes straight to the base, since this object's own create_exclusive() is refused by step()
    // once cut_ is set.
    auto file = base_.create_exclusive(path, 0600);
    if (file) {
      if (!bytes.empty()) (void)(*file)->write_at(0, bytes);
      (void)(*file)->close();
    }
  }
}

}  // namespace platform::testing
