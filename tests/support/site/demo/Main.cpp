// Serves some content while a command runs, for trying the program by hand:
//   build/release/sandbox/run --desktop build/release/bin/stand_in_site SCRIPT

#include <support/site/StandInSite.h>

#include <iostream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace support::site;

// Serves a fixed set of accounts, a hashtag and a track for as long as the command given as
// arguments runs, then ends with that command's exit status. The site starts before the command
// and lives until waitpid has returned.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: stand_in_site COMMAND [ARGUMENT...]\n";
        return EXIT_FAILURE;
    }

    Posts alice = makePosts("alice", 24);
    // Makes the third post one of two pictures instead of a video.
    alice[2].photoCount = 2;
    const StandInSite site({.accounts = {{"alice", alice},
                                         {"alina", makePosts("alina", 1050, 1001)},
                                         {"hidden", makePosts("hidden", 2, 201), true},
                                         {"me", {}, false, makePosts("bob", 5, 301), makePosts("carol", 4, 401)}},
                            .hashtags = {{"cats", makePosts("dana", 9, 501)}},
                            .tracks = {{"9", "Morning Song", makePosts("erik", 7, 601)}},
                            .pageSize = 12});

    pid_t child = 0;
    int status = 0;
    // The program's own arguments from the second on become the command's, ending in the null that
    // argv ends with.
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0 || waitpid(child, &status, 0) < 0) {
        std::cerr << "cannot run " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    // A command ended by a signal has no exit status and counts as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}
