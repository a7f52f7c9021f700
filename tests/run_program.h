// Runs a built executable of this project in a child process, with no
// window, a given standard input, and its standard output and error
// collected. For whole-run tests:
//
//   fgtest::RunResult r = fgtest::run_program("straight_sim", {"--keys", path}, "2000\n1\n0\n0\n");
//   EXPECT_EQ(r.status, 255);
//
// The executable's path is taken under FEVERGRID_BINARY_DIR unless it is
// absolute. run_program puts --headless first and sets SDL_VIDEODRIVER and
// SDL_AUDIODRIVER to dummy; run_process passes the arguments untouched.
// For a test that wires the descriptors itself (a pipe nobody reads, a
// terminal, a closed descriptor), spawn_process and wait_status are the
// two halves of run_process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace fgtest {

struct RunResult {
    int status = -1;   // exit status; 128 + signal number when killed by one; -1 when not started
    std::string out;   // standard output bytes
    std::string err;   // standard error bytes
};

inline std::string binary_path(const std::string& executable) {
    if (!executable.empty() && executable[0] == '/') return executable;
#ifdef FEVERGRID_BINARY_DIR
    return std::string(FEVERGRID_BINARY_DIR) + "/" + executable;
#else
    return executable;
#endif
}

// Starts an executable with fds[0], fds[1] and fds[2] as its standard
// input, output and error (-1 starts it with that one closed), in the
// environment envp. Returns its pid, or -1 when it cannot start
// (spawn_error, when given, gets posix_spawn's error number).
inline pid_t spawn_process(const std::string& executable, const std::vector<std::string>& args, const int (&fds)[3],
                           char* const* envp = environ, int* spawn_error = nullptr) {
    std::vector<std::string> argv_strings{binary_path(executable)};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd) {
        if (fds[fd] < 0) posix_spawn_file_actions_addclose(&actions, fd);
        else posix_spawn_file_actions_adddup2(&actions, fds[fd], fd);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawn_error != nullptr) *spawn_error = spawned;
    return spawned == 0 ? pid : -1;
}

// Waits for a child: its exit status, 128 + signal number when killed by
// one. usage, when given, gets the child's resource use.
inline int wait_status(pid_t pid, rusage* usage = nullptr) {
    int wstatus = 0;
    while (wait4(pid, &wstatus, 0, usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

inline RunResult run_process(const std::string& executable, const std::vector<std::string>& args,
                             const std::string& input = {}, const std::vector<std::string>& extra_env = {}) {
    RunResult result;
    const std::string path = binary_path(executable);
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0) return result;
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return result;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        return result;
    }

    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const std::string& x : extra_env) {
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        }
        if (!replaced) env_strings.push_back(entry);
    }
    env_strings.insert(env_strings.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int spawned = 0;
    const pid_t pid = spawn_process(path, args, {in_pipe[0], out_pipe[1], err_pipe[1]}, envp.data(), &spawned);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = "cannot start " + path + ": " + std::strerror(spawned);
        return result;
    }

    // Feed the input and drain both outputs together, so no pipe fills up.
    // A child that stops reading early must not kill the test with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    int out_fd = out_pipe[0];
    int err_fd = err_pipe[0];
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in_fd) {
                ssize_t w = write(in_fd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if (w < 0 || written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
            } else {
                char buf[65536];
                ssize_t r = read(fds[i].fd, buf, sizeof buf);
                if (r > 0) {
                    (fds[i].fd == out_fd ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
                } else if (r == 0 || errno != EINTR) {
                    close(fds[i].fd);
                    (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
                }
            }
        }
    }
    if (in_fd >= 0) close(in_fd);
    sigaction(SIGPIPE, &old, nullptr);

    result.status = wait_status(pid);
    return result;
}

inline RunResult run_program(const std::string& executable, const std::vector<std::string>& args,
                             const std::string& input = {}) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return run_process(executable, all, input, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
}

}  // namespace fgtest
