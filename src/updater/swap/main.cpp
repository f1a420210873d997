// parlora-swap <caller uid> <new bundle> <bundle> <work folder>: the administrator step of an
// update runs this as root, from a copy in the root-only work folder beside the bundle, to put the
// new bundle in place of the bundle.
//
// The new bundle still lies where the calling user can change it, so nothing is trusted by its
// path: it is first moved into the work folder, where that user can no longer reach it, then it
// must be a real folder of the caller's, and it is given to root folder by folder, each one before
// its entries are read, so that nothing in it can be swapped once it has been looked at. Symbolic
// links are never followed; anything but a folder, a file or a link, or anything of another
// user's, stops the step. The bundle's folder is reached from / one folder at a time, each one
// root's and not writable by others (unless sticky), so that no path of the user's can redirect
// the swap.
//
// Status: 0 the new bundle is in place (the old one is in <work folder>/new); 1 nothing was
// changed at the bundle path; 2 usage; 3 the old bundle could not be put back and is in
// <work folder>/old. Failures are told on standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int installed = 0;
constexpr int unchanged = 1;
constexpr int usage = 2;
constexpr int oldBundleLeft = 3;

// Only the owner may write; no set-user or set-group bits, which the caller could otherwise have
// given to a file that is now root's.
constexpr mode_t keptModeBits = 0755;

bool complain(const std::string &what)
{
    std::fprintf(stderr, "parlora-swap: %s: %s\n", what.c_str(), std::strerror(errno));
    return false;
}

bool refuse(const std::string &what)
{
    std::fprintf(stderr, "parlora-swap: %s\n", what.c_str());
    return false;
}

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) { }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string parentOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    return path.substr(path.find_last_of('/') + 1);
}

// A folder that only root may change the entries of: root's, and writable by others only when
// sticky, where nobody but an entry's owner may rename it.
bool rootsFolder(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == 0 && ((info.st_mode & 022) == 0 || (info.st_mode & S_ISVTX));
}

// The folder at the absolute `path`, walked from / without following a link, each step one of
// root's.
int openRootsFolder(const std::string &path)
{
    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {
    };
    if (folder < 0 || ::fstat(folder, &info) != 0 || !rootsFolder(info)) {
        if (folder >= 0)
            ::close(folder);
        return -1;
    }
    std::size_t from = 1;
    while (from < path.size()) {
        std::size_t to = path.find('/', from);
        if (to == std::string::npos)
            to = path.size();
        const std::string step = path.substr(from, to - from);
        from = to + 1;
        if (step.empty() || step == ".")
            continue;
        const int next
            = step == ".." ? -1 : ::openat(folder, step.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        if (next < 0 || ::fstat(next, &info) != 0 || !rootsFolder(info)) {
            if (next >= 0)
                ::close(next);
            errno = EPERM;
            return -1;
        }
        folder = next;
    }
    return folder;
}

bool giveToRoot(int fd, const struct stat &info, const std::string &where)
{
    if (::fchown(fd, 0, 0) != 0 || ::fchmod(fd, info.st_mode & keptModeBits) != 0)
        return complain("cannot give " + where + " to root");
    return true;
}

// The folder `folder` (open, already root's) and everything below it, given to root. An entry is
// looked at only once its folder is root's, so that the caller can no longer swap it.
bool giveEntriesToRoot(int folder, uid_t caller, const std::string &where)
{
    DIR *listing = ::fdopendir(::dup(folder));
    if (!listing)
        return complain("cannot read " + where);
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0)
                ok = complain("cannot read " + where);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = where;
        path.append(1, '/').append(name);
        struct stat info {
        };
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = complain("cannot look at " + path);
        } else if (info.st_uid != caller) {
            ok = refuse(path + " is not the caller's");
        } else if (S_ISLNK(info.st_mode)) {
            if (::fchownat(folder, name.c_str(), 0, 0, AT_SYMLINK_NOFOLLOW) != 0)
                ok = complain("cannot give " + path + " to root");
        } else if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
            // Never blocks or opens a device: the caller cannot make one, and the entry is frozen.
            const Fd opened(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat same {
            };
            if (!opened.valid() || ::fstat(opened.get(), &same) != 0)
                ok = complain("cannot open " + path);
            else if (same.st_ino != info.st_ino || same.st_dev != info.st_dev)
                ok = refuse(path + " changed while it was read");
            else
                ok = giveToRoot(opened.get(), same, path)
                    && (!S_ISDIR(same.st_mode) || giveEntriesToRoot(opened.get(), caller, path));
        } else {
            ok = refuse(path + " is neither a folder, a file nor a symbolic link");
        }
    }
    ::closedir(listing);
    return ok;
}

// The new bundle moved from `newBundle` to <work>/new and given to root; false, with it moved
// back when it was refused as it stood, when it is not a real folder of the caller's.
bool takeNewBundle(const std::string &newBundle, int work, uid_t caller)
{
    struct stat info {
    };
    if (::lstat(newBundle.c_str(), &info) != 0)
        return complain("cannot look at " + newBundle);
    if (!S_ISDIR(info.st_mode) || info.st_uid != caller)
        return refuse(newBundle + " is not a folder of the caller's");
    if (::renameat(AT_FDCWD, newBundle.c_str(), work, "new") != 0)
        return complain("cannot move " + newBundle);
    // What was moved is what counts: the path may have been changed since it was looked at.
    const Fd top(::openat(work, "new", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top.valid() || ::fstat(top.get(), &info) != 0 || info.st_uid != caller) {
        if (::renameat(work, "new", AT_FDCWD, newBundle.c_str()) != 0)
            complain("cannot move back what was at " + newBundle);
        return refuse(newBundle + " was changed for something else than a folder of the caller's");
    }
    return giveToRoot(top.get(), info, newBundle) && giveEntriesToRoot(top.get(), caller, newBundle);
}

// Puts <work>/new at the bundle's place: swapped in one rename, or else the old bundle moved to
// <work>/old first and put back should the new one not follow.
int putInPlace(int work, int parent, const std::string &name)
{
    if (::renameat2(work, "new", parent, name.c_str(), RENAME_EXCHANGE) == 0)
        return installed;
    complain("cannot swap the bundles, moving them instead");
    if (::renameat(parent, name.c_str(), work, "old") != 0) {
        complain("cannot move the bundle away");
        return unchanged;
    }
    if (::renameat(work, "new", parent, name.c_str()) == 0)
        return installed;
    complain("cannot move the new bundle into place");
    if (::renameat(work, "old", parent, name.c_str()) == 0)
        return unchanged;
    complain("cannot put the bundle back");
    return oldBundleLeft;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || argv[2][0] != '/' || argv[3][0] != '/' || argv[4][0] != '/') {
        std::fputs("usage: parlora-swap <caller uid> <new bundle> <bundle> <work folder> (absolute paths)\n", stderr);
        return usage;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long callerNumber = std::strtoul(argv[1], &end, 10);
    const std::string newBundle = argv[2];
    const std::string bundle = argv[3];
    const std::string workPath = argv[4];
    if (errno != 0 || *end != '\0' || end == argv[1] || callerNumber > 0xfffffffeUL
        || parentOf(workPath) != parentOf(bundle)) {
        std::fputs("parlora-swap: the caller must be a user id, the work folder beside the bundle\n", stderr);
        return usage;
    }
    const auto caller = static_cast<uid_t>(callerNumber);

    const Fd parent(openRootsFolder(parentOf(bundle)));
    if (!parent.valid()) {
        complain("the folder of " + bundle + " is not root's all the way from /");
        return unchanged;
    }
    const Fd work(::openat(parent.get(), nameOf(workPath).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {
    };
    if (!work.valid() || ::fstat(work.get(), &info) != 0 || info.st_uid != 0 || (info.st_mode & 077) != 0) {
        refuse(workPath + " is not a folder only root may enter");
        return unchanged;
    }
    if (!takeNewBundle(newBundle, work.get(), caller))
        return unchanged;
    return putInPlace(work.get(), parent.get(), nameOf(bundle));
}
