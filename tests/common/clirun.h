#pragma once
// duvora-cli run as a program: its exit code, its lines and its standard error.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct CliRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string err;
};

// args as a shell reads them; with hangSeconds, a run still going then is
// killed and reads as a failure.
inline CliRun RunCli(const std::string& args, int hangSeconds = 0)
{
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path errFile = fs::temp_directory_path()
        / ("duvora-cli-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".err");
    const std::string bound = hangSeconds > 0 ? "timeout -s KILL " + std::to_string(hangSeconds) + " " : "";
    const std::string command = bound + DUVORA_CLI_PATH + " " + args + " 2>" + errFile.string();
    CliRun r;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        r.lines.push_back(line);
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(errFile);
    return r;
}
