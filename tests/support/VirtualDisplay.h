#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace Testing {

// An X server for this process: the one in $DISPLAY if set, or an Xvfb started here and stopped
// when this goes. Name() is empty when neither can be had.
//
// An X server whose last client leaves resets itself, and a client that connects meanwhile waits
// it out (about 45 ms); a player's server has other clients and never does, so this one runs with
// -noreset.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display_ = d;
            return;
        }
        // Another server starting at the same moment can take the display number this one chose:
        // it then exits at once, and a second try picks another.
        for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
            int fds[2];
            if (pipe(fds) != 0) return;
            const std::string fd = std::to_string(fds[1]);
            std::vector<std::string> args = {"Xvfb",        "-displayfd", fd,    "-screen", "0",
                                             "1280x720x24", "-nolisten",  "tcp", "-noreset"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
            posix_spawn_file_actions_destroy(&actions);
            close(fds[1]);
            // The server writes the number and its newline in two writes, and takes a pipe closed
            // between them for a fatal error: read up to the newline.
            std::string number;
            char c = 0;
            while (pid_ && number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
            close(fds[0]);
            if (c == '\n' && !number.empty()) {
                display_ = ":" + number;
            } else if (pid_ > 0) {
                kill(pid_, SIGTERM);
                waitpid(pid_, nullptr, 0);
                pid_ = 0;
                std::fprintf(stderr, "Xvfb did not start (try %d of 3)\n", attempt + 1);
            }
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& Name() const { return display_; }
    // True when this process started the server (rather than using $DISPLAY's).
    bool Own() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace Testing
