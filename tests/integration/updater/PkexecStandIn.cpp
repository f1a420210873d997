// pkexec_stand_in <program> [argument...]: stands in for pkexec, which needs a polkit agent to ask
// for the password. The tests install a copy set-user-ID root, so that, like pkexec while it asks,
// it is a process of the calling user's that holds root's rights aside. It writes "at-prompt"
// beside itself and waits for the file "answer" there: "yes" runs the program as root, anything
// else ends with status 127, as a refused authentication does.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <grp.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: pkexec_stand_in <program> [argument...]\n", stderr);
        return 127;
    }
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 127;
    const std::string folder = std::string(self, std::size_t(length)).substr(0, std::string(self).rfind('/'));
    std::ofstream(folder + "/at-prompt") << ::getpid() << '\n';
    std::string answer;
    for (;;) {
        std::ifstream file(folder + "/answer");
        if (file) {
            answer.assign(std::istreambuf_iterator<char>(file), {});
            if (!answer.empty() && answer.back() == '\n')
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (answer != "yes\n")
        return 127;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0) {
        std::perror("pkexec_stand_in");
        return 127;
    }
    ::execv(argv[1], argv + 1);
    std::perror("pkexec_stand_in");
    return 127;
}
