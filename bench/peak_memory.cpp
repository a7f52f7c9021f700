// The peak memory (maximum resident set) of a whole headless straight_sim
// run at 32,767 agents: the dialogue answers 5,000 agents at restriction 1,
// INS at each of the first 278 steps takes the population to 32,767, and
// the run goes on there until ESC.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Measures a child process from the outside. main writes a key script and the dialogue's answers
// into a fresh temporary directory, spawns the simulator with standard input taken from the
// answers, waits for it, and then asks the kernel for the peak of its finished children. The order
// matters: both files must be complete before the spawn, and the usage is read only after the
// wait.
extern char** environ;

namespace {

constexpr int kGrowSteps = 278;   // (32,767 - 5,000) / 100, rounded up
constexpr int kStepsAtTop = 300;  // steps at 32,767 before ESC
constexpr long kGoalKilobytes = 16 * 1024;

bool write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered text may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main() {
    // mkdtemp replaces the X's in place, so this must be a writable array, and dir points into it.
    char dir_template[] = "/tmp/fg_peak_memory_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (dir == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string keys = std::string(dir) + "/keys.txt";
    const std::string answers = std::string(dir) + "/answers.txt";
    std::string script;
    for (int n = 1; n <= kGrowSteps; ++n) script += "@" + std::to_string(n) + ":INS\n";
    // With 278 and 300 this line is "@578:ESC", after "@1:INS" to "@278:INS".
    script += "@" + std::to_string(kGrowSteps + kStepsAtTop) + ":ESC\n";
    if (!write_file(keys, script) || !write_file(answers, "5000\n1\n0\n0\n")) {
        std::fprintf(stderr, "peak_memory_bench: cannot write into %s\n", dir);
        return 1;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, answers.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string exe = STRAIGHT_SIM_EXE;
    std::string headless = "--headless";
    std::string keys_option = "--keys";
    char* argv[] = {exe.data(), headless.data(), keys_option.data(), const_cast<char*>(keys.c_str()),
                    nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number itself, hence the test against 0.
    const int spawned = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "peak_memory_bench: cannot start %s\n", exe.c_str());
        return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::remove(keys.c_str());
    std::remove(answers.c_str());
    rmdir(dir);

    rusage usage{};
    // RUSAGE_CHILDREN covers only children already waited for, and ru_maxrss is the largest one's,
    // not a sum.
    getrusage(RUSAGE_CHILDREN, &usage);
    const long peak = usage.ru_maxrss;  // kilobytes on Linux
    std::printf("straight_sim --headless, 32767 agents, %d steps: exit status %d, peak memory %ld KB "
                "(%.1f MB; goal at most %ld KB)\n",
                kGrowSteps + kStepsAtTop, WIFEXITED(status) ? WEXITSTATUS(status) : -1, peak,
                static_cast<double>(peak) / 1024.0, kGoalKilobytes);
    return 0;
}
