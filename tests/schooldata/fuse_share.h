// A folder seen through a FUSE file system, as a teacher's desktop reaches
// a network share: bindfs shows the folder at a mount point of its own with
// the options a test gives (`--chmod-deny`: every mode change refused with
// EPERM; `--perms=…`: every file and folder shown with the same modes, as a
// share that keeps none shows them). The suite runs as root, so the mount is
// open to the other users the tests become. A mount that fails fails the
// test: there is no share to skip to.
#pragma once

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace dorv::testing {

class FuseShare {
public:
    FuseShare(const std::filesystem::path &source, const std::vector<std::string> &options)
        : mountPoint_(MakeTempDir("dorv-fuse")) {
        ::chmod(mountPoint_.c_str(), 0755);
        std::vector<std::string> args{DORV_BINDFS};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(source.string());
        args.push_back(mountPoint_.string());
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = -1;
        // bindfs returns once the file system is mounted and serving.
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        struct stat at {
        }, above{};
        mounted_ = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::stat(mountPoint_.c_str(), &at) == 0 &&
                   ::stat(mountPoint_.parent_path().c_str(), &above) == 0 && at.st_dev != above.st_dev;
        if (!mounted_) ADD_FAILURE() << "bindfs could not mount " << source << " (status " << status << ")";
    }
    ~FuseShare() {
        if (mounted_) {
            // A child that has just ended may still hold a file open for a moment.
            bool gone = false;
            for (int tries = 0; !gone && tries < 50; ++tries) {
                gone = ::umount2(mountPoint_.c_str(), 0) == 0;
                if (!gone) ::usleep(20000);
            }
            if (!gone) ::umount2(mountPoint_.c_str(), MNT_DETACH);
        }
        std::error_code ec;
        std::filesystem::remove(mountPoint_, ec);
    }
    FuseShare(const FuseShare &) = delete;
    FuseShare &operator=(const FuseShare &) = delete;

    bool mounted() const { return mounted_; }
    // Where the source is seen through the mount.
    std::filesystem::path operator/(const std::filesystem::path &relative) const { return mountPoint_ / relative; }
    const std::filesystem::path &path() const { return mountPoint_; }

private:
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
};

}  // namespace dorv::testing
