/*
 * Makes private folders, reads whole files under a size limit, and writes files either through a
 * descriptor handed to the caller or by swapping in a finished temporary. Failures come back as a
 * return value plus one readable line in `error`; nothing here throws on purpose or writes to the
 * log. Reading and opening for write test the opened descriptor, since a path can point elsewhere
 * between two calls. A caller makes the folder first, because the file functions create no parent
 * folders. The only state shared between calls is the counter behind temporary names.
 */
#include "Engine/Core/SafeFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine::SafeFiles {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The link case can only match a mode that came from lstat, since stat and fstat report what a
// link points to.
std::string KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// write may take only part of the text: if 6 of 10 bytes go out, the next round starts at offset 6
// with 4 left. A signal before any byte was written just repeats the call. On failure errno still
// holds the reason for the caller.
bool WriteAllTo(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A bare file name has an empty parent path, which means the working directory. Errors are
// ignored, because by now the rename has already taken effect.
void SyncFolder(const std::filesystem::path& folder) {
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A temporary name beside `file` that no other writer of this process uses.
std::filesystem::path TempBeside(const std::filesystem::path& file) {
    // The process id keeps two processes apart and the atomic counter two threads, giving endings
    // such as ".tmp-4242-0" and ".tmp-4242-1".
    static std::atomic<unsigned> serial{0};
    return file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

} // namespace

bool MakePrivateFolder(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) return true;
    // The missing part of the path, made from the top down, each 0700.
    std::vector<std::filesystem::path> missing;
    // Walks upwards until something exists. For /a/b/c with only /a present, the list becomes
    // /a/b/c, /a/b, so its last element is the topmost folder to make.
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) break;
        if (errno != ENOENT) {
            error = "cannot use the folder " + Quoted(p) + ": " + std::strerror(errno);
            return false;
        }
        missing.push_back(p);
        // The parent of the root is the root itself, so without this stop the walk could go on
        // forever.
        if (p == p.parent_path()) break;
    }
    // New folders go only into a folder of this user's or the system's: in a
    // folder of another user, that user could swap them for links.
    if (!missing.empty()) {
        std::filesystem::path parent = missing.back().parent_path();
        struct stat st {};
        if (!parent.empty() && ::stat(parent.c_str(), &st) == 0 && st.st_uid != ::geteuid() && st.st_uid != 0) {
            error = "refusing to make the folder " + Quoted(missing.back()) + ": the folder " + Quoted(parent) +
                    " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
            return false;
        }
    }
    // Reversed, so each parent is made before its child. EEXIST is accepted because another
    // process may have made the folder since the walk; the checks after the loop still judge the
    // final folder.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), PrivateFolderMode) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + Quoted(*it) + ": " + std::strerror(errno);
            return false;
        }
        // mkdir's mode passes through the umask; the folder is private whatever it is.
        struct stat st {};
        // lstat keeps the chmod from reaching through a link to some other folder.
        if (::lstat(it->c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            ::chmod(it->c_str(), PrivateFolderMode);
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = "cannot use the folder " + Quoted(folder) + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot use the folder " + Quoted(folder) + ": it is " + KindOf(st.st_mode);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        error = "refusing the folder " + Quoted(folder) + ": it belongs to another user (uid " +
                std::to_string(st.st_uid) + "), so its files could be links placed there by that user";
        return false;
    }
    // The mask 077 picks the group and world bits: 0755 leaves 055 and is tightened, 0700 leaves 0
    // and is untouched. A read-only file system is tolerated, as the mode cannot be changed there.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), PrivateFolderMode) != 0 && errno != EROFS) {
        error = "cannot make the folder " + Quoted(folder) + " private: " + std::strerror(errno);
        return false;
    }
    return true;
}

// Refusals before the first read leave `text` as it was; a failure during reading can leave part
// of the file in it, so use it only after Ok.
ReadResult ReadRegularFile(const std::filesystem::path& file, uint64_t maxBytes, std::string& text,
                           std::string& error, bool followLink) {
    struct stat st {};
    if ((followLink ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st)) != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = "cannot look at " + Quoted(file) + ": " + std::strerror(errno);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Quoted(file) + " is " + KindOf(st.st_mode) + ", not a regular file; it is not read";
        return ReadResult::Failed;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = Quoted(file) + " is larger than " + std::to_string(maxBytes) + " bytes; it is not read";
        return ReadResult::Failed;
    }
    // Checked again on the open file: what was looked at may have been swapped meanwhile.
    int fd = ::open(file.c_str(), O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = "cannot open " + Quoted(file) + ": " + std::strerror(errno);
        return ReadResult::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = Quoted(file) + " changed while it was opened; it is not read";
        ::close(fd);
        return ReadResult::Failed;
    }
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + Quoted(file) + ": " + std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        // The file can grow while it is read, so the limit is applied to the bytes received and
        // not just to the size reported earlier. A file of exactly `maxBytes` passes.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            error = Quoted(file) + " is larger than " + std::to_string(maxBytes) + " bytes; it is not read";
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

int OpenRegularForWrite(const std::filesystem::path& file, int flags, mode_t mode, std::string& error) {
    // Only the listed flags are let through from the caller. O_NONBLOCK makes opening a pipe
    // without a reader fail at once instead of hanging.
    int fd = ::open(file.c_str(), (flags & O_RDWR ? O_RDWR : O_WRONLY) | (flags & (O_APPEND | O_TRUNC | O_EXCL)) |
                                      O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                    mode);
    if (fd < 0) {
        // Saved first, since building the message may change errno, which the caller is promised.
        int e = errno;
        error = "cannot open " + Quoted(file) + ": " +
                (e == ELOOP ? std::string("it is a symbolic link, which is never followed") : std::strerror(e));
        errno = e;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot open " + Quoted(file) + ": it is " + KindOf(st.st_mode) + ", not a regular file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Back to ordinary blocking writes; the mode is exact for a private file of our own.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Also tightens a file that already existed, for example from 0644 to 0600. The caller owns
    // the returned descriptor and must close it.
    if (mode == PrivateFileMode && st.st_uid == ::geteuid() && (st.st_mode & 07777) != mode) ::fchmod(fd, mode);
    return fd;
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view text, mode_t mode, std::string& error) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        error = "cannot replace " + Quoted(file) + ": it is " + KindOf(st.st_mode) + ", not a regular file";
        return false;
    }
    std::filesystem::path temp = TempBeside(file);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        error = "cannot write " + Quoted(temp) + ": " + std::strerror(errno);
        return false;
    }
    if (mode == PrivateFileMode) ::fchmod(fd, mode);
    // The data must be on disk before the rename; otherwise a crash could leave the new name on an
    // incomplete file.
    bool ok = WriteAllTo(fd, text) && ::fsync(fd) == 0;
    int writeError = errno;
    // close can report a late write error, but it must not hide an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        error = "cannot write " + Quoted(temp) + ": " + std::strerror(writeError);
        ::unlink(temp.c_str());
        return false;
    }
    // The temporary lies in the same folder, so the rename stays within one file system and
    // readers find either the whole old file or the whole new one.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + Quoted(file) + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    SyncFolder(file.parent_path());
    return true;
}

bool Exists(const std::filesystem::path& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    // ENOTDIR means a parent in the path is no folder, so nothing can exist there. `error` is not
    // cleared here; pass it in empty to tell absence from failure.
    if (errno != ENOENT && errno != ENOTDIR) error = "cannot look for " + Quoted(path) + ": " + std::strerror(errno);
    return false;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size. `pw_dir` points
    // into this buffer, and the returned path copies it before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace Engine::SafeFiles
