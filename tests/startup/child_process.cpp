// child_process.cpp -- runs a program as a child process in a given folder (fork, chdir, exec).
#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

// Forks once: the child sends its stdout and stderr to two files in folder, moves into folder,
// arms an alarm and execs program, while the parent waits and reads both files back before
// deleting them. The files are opened before chdir, so a relative folder is taken from the
// caller's working directory, as the parent's later reads are.
ChildResult child_run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      unsigned timeout_seconds)
{
    const std::string out_path = folder + "/.child-stdout";
    const std::string err_path = folder + "/.child-stderr";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // These failures surface as exit status 126, and a failed execv as 127, so the caller sees
        // an ordinary exit rather than a signal.
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        alarm(timeout_seconds);  // survives exec: a hung child ends by SIGALRM
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // If fork or waitpid fails, status stays -1 with signal 0.
    ChildResult result{-1, 0, "", ""};
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    result.out = test_read_text(out_path);
    result.err = test_read_text(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return result;
}
