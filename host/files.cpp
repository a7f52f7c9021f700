#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace host {

namespace fs = std::filesystem;

namespace {

// Linux's own limit on the links followed in one path.
constexpr int kMaxLinks = 40;

std::string folder_of(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// What names one file: its device and inode where it exists, else its
// absolute path with the folders' links resolved.
struct Identity {
    bool exists = false;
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

// Into a file that is no regular one (a pipe, /dev/stdout, a device) as
// it is: nothing can take its place.
std::string write_in_place(const std::string& path, std::span<const uint8_t> bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    std::string why = write_all(fd, bytes);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    return why.empty() ? why : path + ": " + why;
}

}  // namespace

std::string resolve_links(const std::string& path, std::string& target) {
    fs::path p(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            target = p.string();
            return {};
        }
        fs::path to = fs::read_symlink(p, ec);
        if (ec) return ec.message();
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return std::strerror(ELOOP);
}

std::string write_file(const std::string& path, std::span<const uint8_t> bytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        return write_in_place(path, bytes);
    }
    std::string target;
    if (std::string why = resolve_links(path, target); !why.empty()) return path + ": " + why;
    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    std::string tmp = target + ".tmp.XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return path + ": " + std::strerror(errno);
    // mkstemp makes the file private: give it the mode the file had, or the
    // usual one.
    mode_t mode;
    if (replacing) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Owner and group may be kept by root, the group by a member of
            // it; else the file becomes the user's, as a new one would.
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string why;
    if (::fchmod(fd, mode) != 0) why = std::strerror(errno);
    if (why.empty()) why = write_all(fd, bytes);
    if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && std::rename(tmp.c_str(), target.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        ::unlink(tmp.c_str());
        return path + ": " + why;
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
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return target + " is not a regular file";
        if (std::string why = check(target, W_OK, "file"); !why.empty()) return why;
    }
    std::string folder = folder_of(target);
    struct stat fst {};
    if (::stat(folder.c_str(), &fst) == 0 && !S_ISDIR(fst.st_mode)) return folder + " is not a folder";
    return check(folder, W_OK | X_OK, "folder");
}

std::string shared_output(std::span<const Output> outputs) {
    std::vector<Identity> ids;
    ids.reserve(outputs.size());
    for (const Output& o : outputs) ids.push_back(identity_of(o.path));
    for (std::size_t a = 0; a < outputs.size(); ++a) {
        for (std::size_t b = a + 1; b < outputs.size(); ++b) {
            if (ids[a] == ids[b]) {
                return outputs[a].option + " " + outputs[a].path + " and " + outputs[b].option + " " +
                       outputs[b].path + " name one file";
            }
        }
    }
    return {};
}

}  // namespace host
