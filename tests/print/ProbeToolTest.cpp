/*
 * Runs the probe tool as a child process and checks what it prints and how it exits. RunProbe
 * writes the given input to a file in the test's temporary folder, points the child's standard
 * input, output and error at files there, waits for the child to end and reads both outputs back.
 * Lines splits that output into lines, and LineFor builds the line expected for one file: type,
 * width, height, then the path. The tests cover paths given as arguments, paths read from standard
 * input after "-", and a run with no paths.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "print/ImageInfo.h"

#include "ImageFixtures.h"

// Passed to posix_spawn so the child inherits the test's environment.
extern char** environ;

using namespace snapwell;
using namespace snapwell::test;

namespace {

struct ToolRun {
    // Stays -1 when the tool cannot be started or is ended by a signal rather than exiting.
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const std::filesystem::path& p)
{
    const Bytes b = ReadBytes(p);
    return std::string(b.begin(), b.end());
}

// Runs the probe tool with the given arguments and standard input.
ToolRun RunProbe(const TempFolder& dir, const std::vector<std::string>& args, const std::string& input = {})
{
    // Standard input goes through a file, so the child reads the whole text and then sees end of
    // file; empty input gives an empty file.
    const auto in = dir.path() / "stdin.txt";
    const auto out = dir.path() / "stdout.txt";
    const auto err = dir.path() / "stderr.txt";
    WriteBytes(in, Bytes(input.begin(), input.end()));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The path also serves as argv[0]. argStore owns the strings, so the pointers in argv stay
    // valid until posix_spawn returns; argv must end with nullptr.
    std::vector<std::string> argStore{SNAPWELL_PROBE_TOOL};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, SNAPWELL_PROBE_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << SNAPWELL_PROBE_TOOL;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS is read only when WIFEXITED says the child exited normally.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, so text ending in "\n" yields no empty last entry.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string LineFor(const ImageInfo& info, const std::string& path)
{
    // Type and sizes are printed as plain integers, e.g. a GIF of 320 x 200 at "/t/a b.gif" gives
    // its type number, then "320 200 /t/a b.gif".
    return std::to_string(info.ImageType) + " " + std::to_string(info.Width) + " " + std::to_string(info.Height) +
           " " + path;
}

}  // namespace

TEST(ProbeTool, AgreesWithTheFixtureTable)
{
    TempFolder dir;
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    for (const auto& f : MakeImageFixtures()) {
        const auto path = (dir.path() / f.name).string();
        WriteBytes(path, f.bytes);
        paths.push_back(path);
        expected.push_back(LineFor(f.expected, path));
    }
    const ToolRun run = RunProbe(dir, paths);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(run.err, "");
}

TEST(ProbeTool, ReadsPathsFromStandardInputAndFailsForFilesItCannotOpen)
{
    TempFolder dir;
    const auto gif = (dir.path() / "a b.gif").string();  // a blank in the name stays part of the path
    WriteBytes(gif, MakeGif(320, 200));
    const auto missing = (dir.path() / "missing.jpg").string();
    const auto jpeg = (dir.path() / "c.jpg").string();
    WriteBytes(jpeg, MakeJpeg({}));

    // The empty line between the missing file and the JPEG yields no output line: three lines are
    // expected for four input lines. The unopenable file still gets a line with an empty ImageInfo
    // and sets the exit status to 1.
    const ToolRun run = RunProbe(dir, {"-"}, gif + "\n" + missing + "\n\n" + jpeg + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{LineFor({kImageGif, 320, 200}, gif),
                                                        LineFor({}, missing), LineFor({kImageJpeg, 640, 480}, jpeg)}));
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;

    // Every file read (a file of no known format is still read): 0.
    const auto text = (dir.path() / "notes.txt").string();
    WriteBytes(text, {'h', 'i'});
    const ToolRun ok = RunProbe(dir, {text, jpeg});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(Lines(ok.out), (std::vector<std::string>{LineFor({}, text), LineFor({kImageJpeg, 640, 480}, jpeg)}));
}

TEST(ProbeTool, WithoutFilesShowsUsage)
{
    TempFolder dir;
    // No paths at all: exit status 2, nothing on standard output, and usage text on standard
    // error.
    const ToolRun run = RunProbe(dir, {});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Usage"), std::string::npos);
}
