// SPDX-License-Identifier: MIT
// POSIX implementation of the platform services: files.h, calendar.h, console.h, account.h
// and the turn's primitives of turn_system.h.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/account.h"
#include "platform/calendar.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/turn.h"
#include "platform/turn_system.h"

namespace ftes::platform {

namespace {

// The system's words for errno, about a file.
Error system_error(const std::string& path) {
    return {path, std::strerror(errno)};
}

// Why a file could not be opened: not there, or there but not to be opened.
Error open_error(const std::string& path) {
    if (errno == ENOENT || errno == ENOTDIR) return {path, not_found_text, ErrorCode::absent};
    return system_error(path);
}

// A file descriptor that closes itself.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor over: it is no longer closed here.
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

int fd_of(std::intptr_t handle) {
    return static_cast<int>(handle);
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Files the batch creates get the permissions the operator's umask allows, so that the web
// server can read the charts.
constexpr mode_t new_file_mode = 0666;
constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

const char* or_here(const std::string& folder) {
    return folder.empty() ? "." : folder.c_str();
}

Kind kind_of_mode(mode_t mode) {
    if (S_ISREG(mode)) return Kind::regular;
    if (S_ISDIR(mode)) return Kind::folder;
    if (S_ISLNK(mode)) return Kind::link;
    return Kind::other;
}

Result<Kind> kind_from(int status, const struct stat& st, const std::string& path) {
    if (status == 0) return kind_of_mode(st.st_mode);
    if (errno == ENOENT || errno == ENOTDIR) return Kind::absent;
    return system_error(path);
}

}  // namespace

char separator() {
    return '/';
}

Result<std::string> current_directory() {
    std::vector<char> buf(4096);
    while (buf.size() <= (1u << 20)) {
        if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
        if (errno != ERANGE) return Error{".", std::strerror(errno)};
        buf.resize(buf.size() * 2);
    }
    return Error{".", std::strerror(ENAMETOOLONG)};
}

Result<std::chrono::year_month_day> local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || ::localtime_r(&now, &local) == nullptr) {
        return Error{{}, std::strerror(errno != 0 ? errno : EOVERFLOW)};
    }
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string local_timestamp() {
    return local_timestamp(static_cast<std::int64_t>(std::time(nullptr)));
}

std::string local_timestamp(std::int64_t seconds) {
    const auto now = static_cast<std::time_t>(seconds);
    std::tm local{};
    long offset = 0;
    if (::localtime_r(&now, &local) != nullptr) {
        offset = local.tm_gmtoff / 60;
    } else {
        ::gmtime_r(&now, &local);  // UTC, said as such by the offset
    }
    const long size = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

void keep_freed_memory() {
#ifdef __GLIBC__
    // glibc gives the top of the heap back past 128 KiB free, and maps blocks of 128 KiB and
    // more apart: a run that draws picture after picture would fault the same pages in again.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void write_stdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void write_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string ansi_to_utf8(std::string_view text) {
    return std::string(text);
}

Result<Kind> kind_at(const std::string& path) {
    struct stat st {};
    return kind_from(::lstat(or_here(path), &st), st, path);
}

Result<Kind> kind_of_target(const std::string& path) {
    struct stat st {};
    return kind_from(::stat(or_here(path), &st), st, path);
}

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool is_regular(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat st {};
    const std::string path =
        (folder.empty() ? std::string(".") + separator() : folder) + entry.d_name;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct FolderListing::State {
    std::unique_ptr<DIR, DirCloser> dir;
    std::string folder;
};

FolderListing::FolderListing(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderListing::FolderListing(FolderListing&&) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&&) noexcept = default;
FolderListing::~FolderListing() = default;

Result<FolderListing> FolderListing::open(const std::string& folder) {
    DIR* dir = ::opendir(or_here(folder));
    if (dir == nullptr) return open_error(folder);
    return FolderListing(
        std::make_unique<State>(State{std::unique_ptr<DIR, DirCloser>(dir), folder}));
}

namespace {

// The next entry of the listing that is not hidden (nor "." and ".."); nullptr at its end.
Result<const dirent*> next_visible(DIR* dir, const std::string& folder) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            // The end of the listing leaves errno alone; a failed read of it sets it.
            if (errno != 0) return system_error(folder);
            return entry;
        }
        if (entry->d_name[0] != '.') return entry;
    }
}

}  // namespace

Result<std::optional<std::string>> FolderListing::next_regular_file() {
    for (;;) {
        const auto entry = next_visible(state_->dir.get(), state_->folder);
        if (!entry) return entry.error();
        if (*entry == nullptr) return std::optional<std::string>();
        if (is_regular(state_->folder, **entry)) {
            return std::optional<std::string>(std::string((*entry)->d_name));
        }
    }
}

Result<std::optional<std::string_view>> FolderListing::next_name() {
    const auto entry = next_visible(state_->dir.get(), state_->folder);
    if (!entry) return entry.error();
    if (*entry == nullptr) return std::optional<std::string_view>();
    return std::optional<std::string_view>((*entry)->d_name);
}

Result<InputFile> InputFile::open(const std::string& path, Links links) {
    // Non-blocking open so that a FIFO in the data folder cannot stall the batch.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0);
    Descriptor fd(::open(path.c_str(), flags));
    if (!fd) {
        if (errno == ELOOP && links == Links::refuse)
            return Error{{}, link_refused_text, ErrorCode::link};
        return open_error({});
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return system_error({});
    if (!S_ISREG(st.st_mode)) return Error{{}, not_regular_text, ErrorCode::not_regular};
    return InputFile(fd.release(), static_cast<std::size_t>(st.st_size));
}

InputFile::~InputFile() {
    if (handle_ != invalid) ::close(fd_of(handle_));
}

Result<std::size_t> InputFile::read(char* buf, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_of(handle_), buf, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return system_error({});
    }
}

Result<> InputFile::seek(std::size_t offset) {
    if (::lseek(fd_of(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        return system_error({});
    }
    return {};
}

Result<> create_new_file(const std::string& path, std::span<const unsigned char> bytes) {
    // Exclusive and not following: it fails rather than write anywhere but into a new file.
    Descriptor fd(::open(path.c_str(), create_flags, new_file_mode));
    if (!fd) {
        Error why = system_error(path);
        if (errno == EEXIST) why.code = ErrorCode::exists;
        return why;
    }
    if (!write_all(fd.get(), bytes.data(), bytes.size())) {
        const Error why = system_error(path);
        ::unlink(path.c_str());
        return why;
    }
    if (::close(fd.release()) != 0) {
        const Error why = system_error(path);
        ::unlink(path.c_str());
        return why;
    }
    return {};
}

namespace {

// Why a file could not be opened for writing without following a link: a link there, or the
// system's words (or not there, for absent).
Error opened_for_writing(const std::string& path, bool absent = false) {
    if (errno == ELOOP) return Error{path, link_refused_text, ErrorCode::link};
    return absent ? open_error(path) : system_error(path);
}

// What an opened descriptor is, into st: refused when it is no regular file.
Result<> only_a_file(int fd, const std::string& path, struct stat& st) {
    if (::fstat(fd, &st) != 0) return system_error(path);
    if (!S_ISREG(st.st_mode)) return Error{path, not_regular_text, ErrorCode::not_regular};
    return {};
}

}  // namespace

Result<std::uint64_t> append_to_file(const std::string& path, std::string_view text) {
    // Not blocking: a pipe at its name with no reader is refused at once rather than waited on.
    Descriptor fd(::open(path.c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         new_file_mode));
    if (!fd) {
        if (errno == ENXIO) return Error{path, not_regular_text, ErrorCode::not_regular};
        return opened_for_writing(path);
    }
    struct stat st {};
    if (auto file = only_a_file(fd.get(), path, st); !file) return file.error();
    if (!write_all(fd.get(), reinterpret_cast<const unsigned char*>(text.data()), text.size()) ||
        ::fstat(fd.get(), &st) != 0) {
        return system_error(path);
    }
    if (::close(fd.release()) != 0) return system_error(path);
    return static_cast<std::uint64_t>(st.st_size);
}

Result<> remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        Error why = system_error(path);
        if (errno == ENOENT) why.code = ErrorCode::absent;
        return why;
    }
    return {};
}

Result<ReplacementFile> ReplacementFile::create(const std::string& target, Durability durability) {
    std::string temp = temporary_name(target);
    const int fd = ::open(temp.c_str(), create_flags, new_file_mode);
    if (fd < 0) return system_error(target);
    // Locked while it is written, so that a sweep of leftovers never takes it for one. A file
    // system that gives no locks leaves it unlocked: the sweep then goes by its age.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return ReplacementFile(target, std::move(temp), durability, fd);
}

ReplacementFile::~ReplacementFile() {
    // The temporary goes while its lock is still held.
    if (!committed_) ::unlink(temp_path_.c_str());
    if (handle_ != invalid) ::close(fd_of(handle_));
}

Result<> ReplacementFile::write(const unsigned char* data, std::size_t size) {
    if (!write_all(fd_of(handle_), data, size)) return system_error(target_);
    return {};
}

Result<Placed> ReplacementFile::commit() {
    const int fd = fd_of(handle_);
    if (durability_ == Durability::flushed && ::fdatasync(fd) != 0) return system_error(target_);
    // The lock on the temporary marks it as being written until it has its final name.
    if (::rename(temp_path_.c_str(), target_.c_str()) != 0) return system_error(target_);
    committed_ = true;
    handle_ = invalid;
    Placed placed;
    const auto after = [&](const char* what) {
        placed.not_flushed = Note{target_, std::string(what) + ": " + std::strerror(errno)};
    };
    if (::close(fd) != 0) after("in place, but closing it failed");
    if (durability_ == Durability::ordinary || placed.not_flushed) return placed;
    // The new folder entry reaches the disk too: without this a power cut could undo the
    // rename and leave the old copy, or nothing where a new name was added.
    const Descriptor dir(::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir || ::fsync(dir.get()) != 0) after("in place, but its folder could not be flushed");
    return placed;
}

namespace {

// What a temporary left in a folder is: a live run's (locked), or a leftover.
bool left_behind(const std::string& path, const struct stat& st) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR) return false;
        // No locks here: only what no run could still be writing.
        return std::time(nullptr) - st.st_mtime > 3600;
    }
    // Still the file looked at: while its lock is held here, no other sweep removes it.
    struct stat now {};
    return ::fstat(fd.get(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev;
}

}  // namespace

Result<Swept> sweep_temporaries(const std::string& folder,
                                const std::function<bool(std::string_view name)>& ours) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(or_here(folder)));
    if (!dir) return open_error(folder);
    Swept swept;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!ours(entry->d_name)) continue;
        const std::string path = folder + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;  // gone meanwhile
        int removed = -1;
        if (S_ISDIR(st.st_mode)) {
            removed = ::rmdir(path.c_str());
            if (removed != 0) {
                swept.left.push_back(
                    {path, (errno == ENOTEMPTY || errno == EEXIST
                                ? std::string("a folder that is not empty stands at a temporary "
                                              "name of the batch; fix: remove it")
                                : "a folder stands at a temporary name of the batch and cannot be "
                                  "removed: " +
                                      std::string(std::strerror(errno)))});
            }
        } else if (!S_ISREG(st.st_mode) || left_behind(path, st)) {
            removed = ::unlink(path.c_str());
        }
        swept.removed += removed == 0;
    }
    return swept;
}

namespace {

// The account of a user id, or of a name: its entry in the system's user database.
struct Entry {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<Entry> entry(const passwd* found) {
    if (found == nullptr) return std::nullopt;
    return Entry{found->pw_name, found->pw_uid, found->pw_gid};
}

std::optional<Entry> entry_of_uid(uid_t uid) {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    ::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found);
    return entry(found);
}

std::optional<Entry> entry_of_name(const std::string& name) {
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    ::getpwnam_r(name.c_str(), &pw, buf.data(), buf.size(), &found);
    return entry(found);
}

}  // namespace

std::optional<std::string> mapped_drive(const std::string&) {
    return std::nullopt;
}

Account current_account() {
    const uid_t uid = ::geteuid();
    const auto e = entry_of_uid(uid);
    return {e ? e->name : "uid " + std::to_string(uid), uid == 0};
}

bool account_exists(const std::string& name) {
    return entry_of_name(name).has_value();
}

Result<int> run_as(const std::string& account, const std::function<int()>& what) {
    const auto e = entry_of_name(account);
    if (!e) return Error{{}, "no account " + account + " on this system"};
    if (::geteuid() != 0) return Error{{}, "only root can act as another account"};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return system_error({});
    if (child == 0) {
        // The account's own groups, group and user, in that order: after setuid nothing of
        // root's rights is left.
        if (::initgroups(e->name.c_str(), e->gid) != 0 || ::setgid(e->gid) != 0 ||
            ::setuid(e->uid) != 0) {
            const std::string why = "cannot act as " + account + ": " + std::strerror(errno) + "\n";
            write_stderr(why);
            ::_exit(125);
        }
        const int status = what();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return system_error({});
    }
    if (!WIFEXITED(status)) return Error{{}, "the check as " + account + " ended abnormally"};
    return WEXITSTATUS(status);
}

FolderTrial try_folder(const std::string& folder) {
    FolderTrial trial;
    const std::string path = folder + ".ftes-charts-check." + run_mark() + ".tmp";
    const Descriptor fd(::open(path.c_str(), create_flags, new_file_mode));
    if (!fd) {
        trial.write = system_error(folder.empty() ? "." : folder);
        return trial;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) trial.lock = system_error(folder);
    ::unlink(path.c_str());
    return trial;
}

Result<> rewrite_in_place(const std::string& path, std::string_view text) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return opened_for_writing(path, true);
    struct stat st {};
    if (auto file = only_a_file(fd.get(), path, st); !file) return file.error();
    if (!write_all(fd.get(), reinterpret_cast<const unsigned char*>(text.data()), text.size()) ||
        ::ftruncate(fd.get(), static_cast<off_t>(text.size())) != 0) {
        return system_error(path);
    }
    if (::close(fd.release()) != 0) return system_error(path);
    return {};
}

Result<std::int64_t> modification_time(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return open_error(path);
    return static_cast<std::int64_t>(st.st_mtime);
}

// --- the turn's primitives

namespace turn_system {

// The turn is a lock of the turn file; the bell a lock of a second file beside it. Both are
// flock() locks, which an account that may only read the files can take too.
constexpr std::string_view bell_file_name = ".ftes-charts.bell";

struct Handles {
    Descriptor turn;
    Descriptor bell;  // none where the bell file cannot be had: the turn is still taken
};

void Close::operator()(Handles* h) const {
    delete h;
}

namespace {

// What a planted thing at a lock file's name is, in a few words.
const char* what_stands(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// Opens a lock file, made when missing, readable by every account (a lock file holds nothing):
// the runs of other accounts take their turn on the same file. What stands at its name and is no
// file (a link, a folder, a pipe, a socket, a device) is replaced by a file: no run ever locks
// such a thing, so none is waiting on it. A file that cannot be opened is an Error.
Result<Descriptor> open_lock_file(const std::string& path, std::optional<Note>& replaced) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             new_file_mode));
        // The account of another run made it, and this one may not write it: reading is enough
        // to take a lock.
        if (!fd && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            fd = Descriptor(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        }
        if (fd) {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0) return system_error(path);
            if (S_ISREG(st.st_mode)) {
                // A lock file this account made under a strict umask is opened up to the others.
                if ((st.st_mode & 0444) != 0444 && st.st_uid == ::geteuid()) {
                    ::fchmod(fd.get(), (st.st_mode & 07777) | 0444);
                }
                return fd;
            }
        } else if (errno == ENOENT || errno == ENOTDIR) {
            return Error{path, system_error(path).text, ErrorCode::absent};  // no folder there
        } else if (errno != ELOOP && errno != EISDIR && errno != ENXIO && errno != ENODEV &&
                   errno != EOPNOTSUPP) {
            return system_error(path);
        }
        // Something that is no file stands there: it gives way to one. A file that another run
        // put there meanwhile is opened, never removed.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) continue;
        const int removed = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
        if (removed != 0 && errno != ENOENT) {
            return Error{path, std::string(what_stands(st.st_mode)) +
                                   " stands at the name of the turn's file and cannot be "
                                   "replaced: " +
                                   std::strerror(errno)};
        }
        replaced = Note{path, std::string(what_stands(st.st_mode)) +
                                  " stood at the name of the turn's file; a file took its place"};
    }
    return Error{path, not_regular_text, ErrorCode::not_regular};
}

extern "C" void on_turn_timer(int) {}

// A timer that interrupts this thread's blocking lock: first at the moment given, then every
// tenth of a second, so that a wait never outlives its moment even when a signal comes early.
class Timer {
  public:
    Timer() {
        struct sigaction act {};
        act.sa_handler = on_turn_timer;
        sigemptyset(&act.sa_mask);
        act.sa_flags = 0;  // no restart: the lock returns EINTR
        ok_ = ::sigaction(SIGALRM, &act, &old_) == 0;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
        ok_ = ok_ && ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        armed_ = ok_;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() {
        if (armed_) ::timer_delete(timer_);
        ::sigaction(SIGALRM, &old_, nullptr);
    }
    bool set(std::chrono::steady_clock::duration left) {
        using namespace std::chrono;
        const auto ns = std::max<std::int64_t>(duration_cast<nanoseconds>(left).count(), 1);
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        when.it_interval.tv_nsec = 100000000;
        return ok_ && ::timer_settime(timer_, 0, &when, nullptr) == 0;
    }

  private:
    struct sigaction old_ {};
    timer_t timer_{};
    bool ok_ = false;
    bool armed_ = false;
};

LockOutcome flock_until(int fd, const std::string& path,
                        std::chrono::steady_clock::time_point until) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {Locked::taken, {}};
    if (errno != EWOULDBLOCK && errno != EINTR) return {Locked::failed, system_error(path)};
    if (std::chrono::steady_clock::now() >= until) return {Locked::kept, {}};
    // Asleep in the kernel's queue of the lock, woken as soon as the other run lets go.
    Timer timer;
    for (;;) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return {Locked::kept, {}};
        if (!timer.set(left)) {
            // No timer to be had: a short nap between tries, as a last resort.
            ::usleep(5000);
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {Locked::taken, {}};
            if (errno != EWOULDBLOCK && errno != EINTR) return {Locked::failed, system_error(path)};
            continue;
        }
        if (::flock(fd, LOCK_EX) == 0) return {Locked::taken, {}};
        if (errno != EINTR) return {Locked::failed, system_error(path)};
    }
}

std::string folder_file(const std::string& folder, std::string_view name) {
    return folder + std::string(name);
}

}  // namespace

Result<TurnFile> open(const std::string& folder) {
    TurnFile file;
    file.path = folder_file(folder, turn_file_name);
    file.bell_path = folder_file(folder, bell_file_name);
    auto turn = open_lock_file(file.path, file.replaced);
    if (!turn) return turn.error();
    struct stat st {};
    if (::fstat(turn->get(), &st) != 0) return system_error(file.path);
    file.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    std::optional<Note> bell_replaced;
    auto bell = open_lock_file(file.bell_path, bell_replaced);
    if (!file.replaced) file.replaced = bell_replaced;
    file.handles.reset(new Handles{std::move(*turn), bell ? std::move(*bell) : Descriptor()});
    return file;
}

LockOutcome lock(Handles& h, Lock which, std::chrono::steady_clock::time_point until) {
    const Descriptor& fd = which == Lock::turn ? h.turn : h.bell;
    if (!fd) return {Locked::failed, Error{{}, "no bell file"}};
    return flock_until(fd.get(), {}, until);
}

void unlock(Handles& h, Lock which) {
    const Descriptor& fd = which == Lock::turn ? h.turn : h.bell;
    if (fd) ::flock(fd.get(), LOCK_UN);
}

Result<std::optional<Note>> look(const std::string& folder) {
    const std::string path = folder_file(folder, turn_file_name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::optional<Note>();
        return system_error(path);
    }
    if (!S_ISREG(st.st_mode)) {
        return std::optional<Note>(Note{path, std::string(what_stands(st.st_mode)) +
                                                  " stands at the name of the turn's file: a "
                                                  "run replaces it with a file"});
    }
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return system_error(path);
    return std::optional<Note>();
}

}  // namespace turn_system

}  // namespace ftes::platform
