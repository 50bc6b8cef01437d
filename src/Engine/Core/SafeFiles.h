#pragma once
// Opening the game's own files without reaching outside their folder: no
// symbolic link is followed, only regular files are read or written (a pipe
// or a device never blocks the game and is refused), temporary files are
// always new files, and the game's folders and files are private to the user
// (0700 and 0600, whatever the umask). Every store, the log and the lock open
// their files through here.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace Engine::SafeFiles {

constexpr mode_t PrivateFolderMode = 0700;
constexpr mode_t PrivateFileMode = 0600;
// Files written where the player asks (exports, screenshots): what the umask
// leaves of this, so never writable by the group or the world.
constexpr mode_t SharedFileMode = 0644;

// Makes `folder` (and its missing parents) ready for the game's files. The
// folders made here get 0700. The folder itself must then be a folder owned
// by this user: a folder of another user (planted in a shared place) is
// refused, with one line in `error` saying so. An own folder that others
// could reach into is made 0700 again.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string& error);

enum class ReadResult { Ok, Missing, Failed };

// Reads the whole regular file into `text`. A link, a pipe, a device or a
// folder is refused without being opened for reading; so is a file larger
// than `maxBytes`. Missing: there is no such file (nothing in `error`).
// `followLink`: a link is followed to its file (for a file the player names).
ReadResult ReadRegularFile(const std::filesystem::path& file, uint64_t maxBytes, std::string& text,
                           std::string& error, bool followLink = false);

// Opens `file` for writing, made with `mode` when new (the mode is set
// exactly, the umask notwithstanding, for the private mode), never through a
// link, and only when it is a regular file. `flags` adds O_APPEND, O_TRUNC or
// O_RDWR. -1 with `error` set on failure; errno is kept.
int OpenRegularForWrite(const std::filesystem::path& file, int flags, mode_t mode, std::string& error);

// Replaces `file` in one step: the text goes into a new file beside it
// (created exclusively, never through a link), reaches the disk, and is
// renamed over `file`, whose folder is then synced. When `file` exists it
// must be a regular file (a link is replaced, not followed).
bool ReplaceFile(const std::filesystem::path& file, std::string_view text, mode_t mode, std::string& error);

// Whether `path` exists without following a link at its end; false with
// `error` set when that cannot be found out.
bool Exists(const std::filesystem::path& path, std::string& error);

// The user's home folder: $HOME, else the one in the password database; empty
// when there is neither.
std::filesystem::path HomeFolder();

} // namespace Engine::SafeFiles
