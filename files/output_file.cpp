#include "output_file.h"

#include "file_system_calls.h"
#include "random_name.h"
#include "run_folder.h"
#include "system_reason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// A temporary name keeps this much of the destination's name, so that it stays within the
// file system's limit of 255 bytes.
constexpr std::size_t kKeptNameLength = 120;
constexpr int kNameAttempts = 100;

// The folder that holds `path`.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

#ifdef _WIN32
int OpenNew(const fs::path& path, int mode)
{
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
}
long WriteSome(int fd, const char* data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int SyncFile(int fd) { return _commit(fd); }
int CloseFile(int fd) { return _close(fd); }
void CopyMode(int, const fs::path&) {}
void IdentityOf(int, std::uint64_t&, std::uint64_t&) {}
bool StillAt(std::uint64_t, std::uint64_t, const fs::path&) { return true; }
int Exchange(const fs::path&, const fs::path&)
{
    errno = ENOSYS;
    return -1;
}
bool IsFolderOrSpecial(const fs::path&) { return false; }
int ReplaceRefusal(const fs::path&) { return 0; }
#else
int OpenNew(const fs::path& path, int mode)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
}
long WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int SyncFile(int fd)
{
    // A file system that cannot sync (EINVAL) has nothing more to report.
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
}
int CloseFile(int fd) { return ::close(fd); }
// A regular file being replaced keeps its permissions, but never setuid, setgid or sticky: those
// belonged to what it held. A link in the destination's place is not followed: the new file has
// the mode of any new file (0666 less the umask), never its target's.
void CopyMode(int fd, const fs::path& destination)
{
    struct stat status {};
    if (::lstat(destination.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(fd, status.st_mode & 0777);
}
void IdentityOf(int fd, std::uint64_t& device, std::uint64_t& inode)
{
    struct stat status {};
    ::fstat(fd, &status);
    device = status.st_dev;
    inode = status.st_ino;
}
bool StillAt(std::uint64_t device, std::uint64_t inode, const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_dev == device &&
           status.st_ino == inode;
}
// Swaps two names at once; ENOENT when one of them is missing, EINVAL (or ENOSYS) where the file
// system cannot.
int Exchange(const fs::path& a, const fs::path& b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
#else
    errno = ENOSYS;
    return -1;
#endif
}
bool IsFolderOrSpecial(const fs::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode);
}
// Why the system would refuse to replace `destination`, as errno, or 0: a folder or a device in
// its place, an immutable or append-only file, another user's file in a sticky folder (such as
// /tmp), where only the file's owner, the folder's and root may replace it.
int ReplaceRefusal(const fs::path& destination)
{
    struct stat status {};
    if (::lstat(destination.c_str(), &status) != 0)
        return 0; // nothing to replace, or a reason the move itself will give
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        return EINVAL;
#ifdef STATX_ATTR_IMMUTABLE
    struct statx attributes {};
    if (::statx(AT_FDCWD, destination.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &attributes) == 0 &&
        (attributes.stx_attributes & attributes.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)))
        return EPERM;
#endif
    const uid_t user = ::geteuid();
    struct stat folder {};
    if (user != 0 && status.st_uid != user && ::stat(FolderOf(destination).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        folder.st_uid != user)
        return EPERM;
    return 0;
}
#endif

using MoveRefusal = int (*)(const fs::path&);
std::atomic<MoveRefusal> moveRefusal{nullptr};
std::atomic<bool> noExchange{false};

// Creates a new file named prefix + random letters + suffix in `folder`; only this call can have
// created it. Returns the descriptor, or -1 with errno set.
int CreateUnique(const fs::path& folder, const fs::path::string_type& prefix, std::string_view suffix, int mode,
                 fs::path& created)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path name = prefix;
        name += RandomNamePart();
        name += std::string(suffix);
        created = folder / name;
        const int fd = OpenNew(created, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

OutputFile::OutputFile(fs::path destination) : destination_(std::move(destination)), replaces_(true)
{
    // A folder, or a device or pipe that was meant to be written into, is not put aside for a file.
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(destination_, ignored);
    if (fs::is_directory(status))
        FailWithErrno(EISDIR);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))
        Fail("not a regular file");
    fs::path::string_type prefix = destination_.filename().native();
    if (prefix.size() > kKeptNameLength)
        prefix.resize(kKeptNameLength);
    prefix += '.';
    std::error_code error;
    runFolder_ = RunFolder::In(FolderOf(destination_), error);
    if (!runFolder_)
        Fail(error.message(), SystemErrorNumber(error));
    fd_ = CreateUnique(runFolder_->path(), prefix, ".part", 0666, path_);
    if (fd_ < 0)
        FailWithErrno(errno);
    IdentityOf(fd_, device_, inode_);
}

OutputFile OutputFile::Private(std::string_view prefix, std::string_view suffix, const fs::path& folder)
{
    OutputFile file;
    fs::path where = folder;
    if (where.empty()) {
        std::error_code error;
        where = fs::temp_directory_path(error);
        if (error)
            throw FileWriteError("cannot find the temporary folder: " + error.message(), error.message(),
                                 SystemErrorNumber(error));
    }
    file.destination_ = where / (std::string(prefix) + "*" + std::string(suffix));
    std::error_code error;
    file.runFolder_ = RunFolder::In(where, error);
    if (!file.runFolder_)
        file.Fail(error.message(), SystemErrorNumber(error));
    file.fd_ = CreateUnique(file.runFolder_->path(), fs::path(std::string(prefix)).native(), suffix, 0600, file.path_);
    if (file.fd_ < 0) {
        const int reason = errno;
        file.path_.clear();
        file.FailWithErrno(reason);
    }
    IdentityOf(file.fd_, file.device_, file.inode_);
    file.destination_ = file.path_;
    return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : destination_(std::move(other.destination_)), path_(std::exchange(other.path_, {})),
      fd_(std::exchange(other.fd_, -1)), replaces_(other.replaces_), committed_(other.committed_),
      earlier_(other.earlier_), kept_(std::exchange(other.kept_, {})), device_(other.device_),
      inode_(other.inode_), buffer_(std::move(other.buffer_)),
      runFolder_(std::move(other.runFolder_))
{
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        CloseFile(fd_);
    if (!committed_ && !path_.empty()) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
}

void OutputFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0)
        Fail("the file is already closed");
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize)
        Flush();
    if (size >= kBufferSize)
        WriteAll(bytes, size);
    else
        buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void OutputFile::Flush()
{
    WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputFile::WriteAll(const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const long written = WriteSome(fd_, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            FailWithErrno(errno);
        }
        if (written == 0)
            FailWithErrno(ENOSPC);
        done += static_cast<std::size_t>(written);
    }
}

void OutputFile::Finish()
{
    if (fd_ < 0)
        return;
    Flush();
    // Only now: a library that reopens the file by its name could not write a read-only one.
    if (replaces_)
        CopyMode(fd_, destination_);
    if (SyncFile(fd_) != 0)
        FailWithErrno(errno);
    const int fd = std::exchange(fd_, -1);
    if (CloseFile(fd) != 0)
        FailWithErrno(errno);
}

void SetMoveCallsForTests(const MoveCallsForTests& calls)
{
    moveRefusal = calls.refusal;
    noExchange = calls.noExchange;
}

void OutputFile::Commit()
{
    OutputFile* self = this;
    CommitTogether({&self, 1});
}

void OutputFile::CommitTogether(std::span<OutputFile* const> files)
{
    for (OutputFile* file : files) {
        if (!file->replaces_)
            file->Fail("a private file is not put in place");
        file->Finish();
    }
    for (const OutputFile* file : files) {
        if (file->committed_)
            continue;
        file->CheckUnreplaced();
        file->CheckReplaceable();
    }
    std::vector<OutputFile*> moved;
    try {
        for (OutputFile* file : files) {
            if (file->committed_)
                continue;
            file->MoveIn();
            moved.push_back(file);
        }
    } catch (...) {
        for (auto file = moved.rbegin(); file != moved.rend(); ++file)
            (*file)->MoveBack();
        throw;
    }
    std::set<fs::path> folders;
    for (OutputFile* file : moved) {
        file->DropEarlier();
        folders.insert(FolderOf(file->destination_));
    }
    for (const fs::path& folder : folders)
        SyncFolder(folder);
}

void OutputFile::CheckReplaceable() const
{
    if (const int refusal = ReplaceRefusal(destination_); refusal == EINVAL)
        Fail("not a regular file");
    else if (refusal != 0)
        FailWithErrno(refusal);
}

// The file the destination held is kept: swapped with this one where the file system can, else
// given a second name in the private folder before this one takes its place.
void OutputFile::MoveIn()
{
    if (const MoveRefusal refusal = moveRefusal; refusal)
        if (const int error = refusal(destination_); error != 0)
            FailWithErrno(error);
    if (!noExchange && Exchange(path_, destination_) == 0) {
        earlier_ = Earlier::AtPath;
        committed_ = true;
        // A folder or a device that took the destination's place since it was checked goes back.
        if (IsFolderOrSpecial(path_)) {
            MoveBack();
            CheckReplaceable();
            FailWithErrno(EISDIR);
        }
        return;
    }
    const int reason = noExchange ? ENOSYS : errno;
    if (reason != ENOENT && reason != EINVAL && reason != ENOSYS && reason != EOPNOTSUPP)
        FailWithErrno(reason);
    std::error_code error;
    earlier_ = Earlier::None;
    if (fs::exists(fs::symlink_status(destination_, error))) {
        kept_ = path_;
        kept_ += ".earlier";
        fs::create_hard_link(destination_, kept_, error); // a link itself, not its target
        earlier_ = error ? Earlier::Unkept : Earlier::Linked;
    }
    fs::rename(path_, destination_, error);
    if (error) {
        DropEarlier();
        Fail(error.message(), SystemErrorNumber(error));
    }
    committed_ = true;
}

// Only a destination that still holds this file gets its earlier one back.
void OutputFile::MoveBack() noexcept
{
    if (!committed_ || !StillAt(device_, inode_, destination_))
        return;
    std::error_code error;
    switch (earlier_) {
    case Earlier::AtPath:
        if (Exchange(path_, destination_) != 0)
            return;
        break;
    case Earlier::Linked:
        fs::rename(kept_, destination_, error);
        if (error)
            return;
        kept_.clear();
        break;
    case Earlier::None:
        if (!fs::remove(destination_, error))
            return;
        break;
    case Earlier::Unkept:
        return;
    }
    committed_ = false; // the destructor removes what is left at path()
}

void OutputFile::DropEarlier() noexcept
{
    std::error_code ignored;
    if (earlier_ == Earlier::AtPath)
        fs::remove(path_, ignored);
    if (!kept_.empty())
        fs::remove(kept_, ignored);
    kept_.clear();
    earlier_ = Earlier::None;
}

void OutputFile::CheckUnreplaced() const
{
    if (!path_.empty() && !StillAt(device_, inode_, path_))
        Fail("its unfinished file " + path_.string() + " was replaced while it was written");
}

void OutputFile::Fail(std::string_view reason) const { Fail(reason, 0); }

void OutputFile::Fail(std::string_view reason, int errorNumber) const
{
    throw FileWriteError("cannot write " + destination_.string() + ": " + std::string(reason), std::string(reason),
                         errorNumber);
}

void OutputFile::FailWithErrno(int error) const { Fail(std::strerror(error), error); }

void SyncFolder(const fs::path& folder)
{
#ifndef _WIN32
    // Only the folder's entry of the renamed files is flushed; a system that cannot sync a folder
    // (EINVAL) keeps it as it keeps them.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL)
        throw FileWriteError("cannot write " + folder.string() + ": " + std::strerror(error), std::strerror(error), error);
#else
    (void)folder;
#endif
}

void WriteFileWhole(const fs::path& destination, std::string_view bytes)
{
    OutputFile file(destination);
    file.Write(bytes);
    file.Commit();
}

} // namespace velmora
