#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace host {

namespace fs = std::filesystem;

namespace {

// Linux's own limits: the links followed in one path, the bytes of a name.
constexpr int kMaxLinks = 40;
constexpr std::size_t kMaxName = NAME_MAX;

std::string folder_of(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// What names one file: its device and inode where it exists, else its
// absolute path with the folders' links resolved.
struct Identity {
    bool exists = false;
    bool shareable = false;  // a character device (/dev/null, a terminal) takes any number
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool operator==(const Identity&) const = default;
};

Identity identity_of(const std::string& path) {
    Identity id;
    std::string target;
    if (!resolve_links(path, target).empty()) target = path;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        id.exists = true;
        id.shareable = S_ISCHR(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    // Not there yet: the path with its folders' links resolved, or as it
    // reads where even that fails.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(target, ec), ec);
    id.path = ec ? fs::path(target).lexically_normal().string() : p.string();
    return id;
}

std::string write_all(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return std::strerror(errno);
        if (w == 0) return "nothing written";
        done += static_cast<std::size_t>(w);
    }
    return {};
}

// Follows the chain of symbolic links from path to the first name that is
// no link, or to the first that stop_at takes. Returns an error message,
// empty on success.
template <typename StopAt>
std::string walk_links(const std::string& path, fs::path& end, StopAt stop_at) {
    fs::path p(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        if (stop_at(p) || !fs::is_symlink(fs::symlink_status(p, ec))) {
            end = p;
            return {};
        }
        fs::path to = fs::read_symlink(p, ec);
        if (ec) return ec.message();
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return std::strerror(ELOOP);
}

// A pipe or a device: nothing can take its place.
bool special_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string resolve_links(const std::string& path, std::string& target) {
    fs::path end;
    std::string why = walk_links(path, end, [](const fs::path&) { return false; });
    if (why.empty()) target = end.string();
    return why;
}

std::optional<int> own_descriptor(const std::string& path) {
    const fs::path fd_folder = "/proc/" + std::to_string(::getpid()) + "/fd";
    auto in_fd_folder = [&](const fs::path& p) {
        std::error_code ec;
        return fs::canonical(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec) == fd_folder && !ec;
    };
    fs::path end;
    if (!walk_links(path, end, in_fd_folder).empty() || !in_fd_folder(end)) return std::nullopt;
    int fd = 0;
    std::string name = end.filename().string();
    auto [stop, err] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (err != std::errc{} || stop != name.data() + name.size()) return std::nullopt;
    return fd;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

std::string OutputFile::open(const std::string& path) {
    path_ = path;
    if (std::optional<int> fd = own_descriptor(path)) {
        fd_ = ::fcntl(*fd, F_DUPFD_CLOEXEC, 0);
        return fd_ < 0 ? path + ": " + std::strerror(errno) : std::string();
    }
    if (special_file(path)) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ < 0 ? path + ": " + std::strerror(errno) : std::string();
    }
    if (std::string why = resolve_links(path, target_); !why.empty()) return path + ": " + why;
    struct stat old {};
    bool replacing = ::stat(target_.c_str(), &old) == 0;
    // NAME.tmp.XXXXXX, where a killed run leaves it in sight; the name cut
    // short where the whole would pass the longest name a folder takes.
    std::string name = fs::path(target_).filename().string();
    constexpr std::string_view kTmpSuffix = ".tmp.XXXXXX";
    name.resize(std::min(name.size(), kMaxName - kTmpSuffix.size()));
    std::string tmp = folder_of(target_) + "/" + name + std::string(kTmpSuffix);
    fd_ = mkstemp(tmp.data());
    if (fd_ < 0) return path + ": " + std::strerror(errno);
    tmp_ = tmp;
    ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // mkstemp makes the file private: give it the mode the file had, or the
    // usual one.
    mode_t mode;
    if (replacing) {
        mode = old.st_mode & 07777;
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Owner and group may be kept by root, the group by a member of
            // it; else the file becomes the user's, as a new one would.
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) return path + ": " + std::strerror(errno);
    return {};
}

std::string OutputFile::commit() {
    std::string why;
    if (!tmp_.empty() && ::fsync(fd_) != 0) why = std::strerror(errno);
    if (::close(fd_) != 0 && why.empty()) why = std::strerror(errno);
    fd_ = -1;
    if (!tmp_.empty()) {
        if (why.empty() && std::rename(tmp_.c_str(), target_.c_str()) != 0) why = std::strerror(errno);
        if (why.empty()) tmp_.clear();  // it is the target now
    }
    return why.empty() ? why : path_ + ": " + why;
}

std::string write_file(const std::string& path, std::span<const uint8_t> bytes) {
    OutputFile out;
    if (std::string why = out.open(path); !why.empty()) return why;
    if (std::string why = write_all(out.fd(), bytes); !why.empty()) return path + ": " + why;
    return out.commit();
}

std::string cannot_write(const std::string& path) {
    if (std::optional<int> fd = own_descriptor(path)) {
        int flags = ::fcntl(*fd, F_GETFL);
        if (flags < 0) return "descriptor " + std::to_string(*fd) + ": " + std::strerror(errno);
        if ((flags & O_ACCMODE) == O_RDONLY) return "descriptor " + std::to_string(*fd) + " is open for reading only";
        return {};
    }
    if (special_file(path)) return {};
    std::string target;
    if (std::string why = resolve_links(path, target); !why.empty()) return why;
    return cannot_replace(target);
}

std::string cannot_make_folder(const std::string& dir) {
    std::string target;
    if (std::string why = resolve_links(dir, target); !why.empty()) return why;
    // The folder, or where it is made at exit with the folders above it,
    // the nearest one there.
    fs::path up = target;
    struct stat st {};
    while (::stat(up.c_str(), &st) != 0) {
        fs::path above = up.has_parent_path() ? up.parent_path() : fs::path(".");
        if (above == up) return up.string() + ": " + std::strerror(errno);
        up = above;
    }
    if (!S_ISDIR(st.st_mode)) return up.string() + " is not a folder";
    if (::faccessat(AT_FDCWD, up.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return "folder " + up.string() + " is not writable: " + std::strerror(errno);
    }
    return {};
}

std::string cannot_replace(const std::string& target) {
    auto check = [](const std::string& p, int how, const char* what) -> std::string {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return std::string(what) + " " + p + ": " + std::strerror(errno);
        if (::faccessat(AT_FDCWD, p.c_str(), how, AT_EACCESS) != 0) {
            return std::string(what) + " " + p + " is not writable: " + std::strerror(errno);
        }
        if (::geteuid() == 0 && (st.st_mode & 0222) == 0) {
            return std::string(what) + " " + p + " is read-only (no write permission for anyone)";
        }
        return {};
    };
    if (fs::path(target).filename().string().size() > kMaxName) return target + ": " + std::strerror(ENAMETOOLONG);
    struct stat st {};
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return target + " is not a regular file";
        if (std::string why = check(target, W_OK, "file"); !why.empty()) return why;
    }
    std::string folder = folder_of(target);
    struct stat fst {};
    if (::stat(folder.c_str(), &fst) == 0 && !S_ISDIR(fst.st_mode)) return folder + " is not a folder";
    if (std::string why = check(folder, W_OK | X_OK, "folder"); !why.empty()) return why;
    // In a sticky folder (/tmp) only the file's owner, the folder's or root
    // may replace it.
    uid_t me = ::geteuid();
    if (exists && (fst.st_mode & S_ISVTX) != 0 && me != 0 && me != st.st_uid && me != fst.st_uid) {
        return "file " + target + " belongs to another user in the sticky folder " + folder;
    }
    return {};
}

std::string shared_output(std::span<const Output> outputs) {
    std::vector<Identity> ids;
    ids.reserve(outputs.size());
    for (const Output& o : outputs) ids.push_back(identity_of(o.path));
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        for (std::size_t b = a + 1; b < outputs.size(); ++b) {
            if (ids[a] == ids[b] && !ids[a].shareable) {
                return outputs[a].option + " " + outputs[a].path + " and " + outputs[b].option + " " +
                       outputs[b].path + " name one file";
            }
        }
    }
    return {};
}

}  // namespace host
