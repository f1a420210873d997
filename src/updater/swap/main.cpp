// parlora-swap <new bundle> <bundle>: the administrator step of an update runs this as root to
// exchange the two folders in one rename, because the shell's own tools cannot. It prints
// "swapped" or "failed", which is all the calling command reads.
#include <cstdio>

#include <fcntl.h>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: parlora-swap <new bundle> <bundle>\n", stderr);
        return 2;
    }
    const bool swapped = ::renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) == 0;
    if (!swapped)
        std::perror("parlora-swap");
    std::puts(swapped ? "swapped" : "failed");
    return swapped ? 0 : 1;
}
