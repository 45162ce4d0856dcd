// One file under two names, end to end: the output that is an input, one stream named twice.
#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

std::vector<Case> identity_rows() {
  std::vector<Case> rows = {
      {.what = "the same input twice is read twice",
       .files = abc,
       .names = {"a.txt", "a.txt", "c.txt"},
       .out = "1\n1\n4\n4\n9\n9\n"},
      // The output is an input under another name: refused before it is emptied.
      {.what = "the output named like the first input",
       .files = abc,
       .names = {"a.txt", "b.txt", "a.txt"},
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "both inputs one file, and the output too: the first input is named",
       .files = abc,
       .names = {"a.txt", "./a.txt", "a.txt"},
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "the output spelled ./b.txt",
       .files = abc,
       .names = {"a.txt", "b.txt", "./b.txt"},
       .status = 1,
       .err = "interclasare: ./b.txt: este chiar fisierul de intrare b.txt\n"},
      {.what = "the output spelled d/../a.txt",
       .files = {abc[0], abc[1], {"d/", ""}},
       .names = {"a.txt", "b.txt", "d/../a.txt"},
       .status = 1,
       .err = "interclasare: d/../a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "the output a hard link to the first input",
       .files = abc,
       .names = {"a.txt", "b.txt", "h.txt"},
       .status = 1,
       .err = "interclasare: h.txt: este chiar fisierul de intrare a.txt\n",
       .setup = [](const fs::path& dir) { fs::create_hard_link(dir / "a.txt", dir / "h.txt"); }},
  };
#ifndef _WIN32
  const std::string prompts = "Nume fisier 1: Nume fisier 2: Nume fisier interclasat: ";
  const std::vector<Case> posix = {
      // Where the program's own text goes, a regular file is no output: prompts, numbers and
      // the error would overwrite each other. A pipe there is a fair use.
      {.what = "the output the file standard output writes to",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: c.txt: este chiar fisierul in care se scrie iesirea standard\n",
       .out = prompts,
       .prompts = 0,
       .launcher = "sh -c 'exec \"$0\" > c.txt'"},
      // An input there holds the questions: refused before the output is made.
      {.what = "an input the file standard output is appended to",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul in care se scrie iesirea standard\n",
       .prompts = 0,
       .after = Files{{"a.txt", abc[0].second + prompts}, abc[1]},
       .launcher = "sh -c 'exec \"$0\" >> a.txt'"},
      {.what = "the output /proc/self/fd/2 where standard error is a file",
       .files = abc,
       .names = {"a.txt", "b.txt", "/proc/self/fd/2"},
       .status = 1,
       .out = "interclasare: /proc/self/fd/2: este chiar fisierul in care se scrie iesirea "
              "standard de erori\n",
       .launcher = "sh -c 'exec \"$0\" 2> c.txt'"},
      {.what = "the output /dev/stdout where standard output is a pipe",
       .files = abc,
       .names = {"a.txt", "b.txt", "/dev/stdout"},
       .out = prompts + merged,
       .prompts = 0,
       .launcher = "sh -c '\"$0\" | cat > c.txt'"},
      {.what = "the output a symbolic link to the second input",
       .files = abc,
       .names = {"a.txt", "b.txt", "s.txt"},
       .status = 1,
       .err = "interclasare: s.txt: este chiar fisierul de intrare b.txt\n",
       .setup = [](const fs::path& dir) { fs::create_symlink("b.txt", dir / "s.txt"); }},
      // One file that cannot be read twice from its start, named as both inputs: refused before
      // either is read, where it would split its numbers between them by timing.
      {.what = "/dev/stdin as both inputs, through a pipe",
       .input = "/dev/stdin /dev/stdin c.txt\n1\n2\n",
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar fisierul de intrare /dev/stdin, care nu poate "
              "fi citit de doua ori\n",
       .piped = true},
      {.what = "one FIFO fed by another process as both inputs",
       .names = {"p", "./p", "c.txt"},
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p, care nu poate fi citit de doua "
              "ori\n",
       .setup = make_fifo,
       // A writer that stays a while, in a process of its own that gives up.
       .before = "timeout 10 sh -c \"{ printf '1\\n2\\n'; sleep 3; } > p\" & "},
      // Refused before any open waits: not for a writer that has gone, nor for one never there.
      {.what = "one FIFO with no writer at all as both inputs",
       .names = {"p", "./p", "c.txt"},
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p, care nu poate fi citit de doua "
              "ori\n",
       .setup = make_fifo},
      {.what = "one FIFO whose writer closes at once as both inputs",
       .names = {"p", "./p", "c.txt"},
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p, care nu poate fi citit de doua "
              "ori\n",
       .setup = make_fifo,
       // Its own process, which gives up: one left waiting to open the FIFO must not keep the
       // test's output open.
       .before = "timeout 10 sh -c 'printf 1 > p' & "},
      {.what = "a regular file as both inputs is read twice",
       .files = abc,
       .names = {"a.txt", "./a.txt", "c.txt"},
       .out = "1\n1\n4\n4\n9\n9\n"},
      // Standard input, where the names come from, is an input too.
      {.what = "the output is standard input, a pipe",
       .files = abc,
       .names = {"a.txt", "b.txt", "/dev/stdin"},
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar intrarea standard, de unde s-au citit "
              "numele\n",
       .piped = true},
      {.what = "the output is the file the names are read from",
       .files = {abc[0], abc[1], {"n.txt", "a.txt b.txt ./n.txt\n"}},
       .status = 1,
       .err = "interclasare: ./n.txt: este chiar intrarea standard, de unde s-au citit numele\n",
       .redirect = "< n.txt"},
      // The output is an input however it is reached: the open files are compared.
      {.what = "/dev/stdin as an input and as the output, through a pipe",
       .files = {abc[1]},
       .input = "/dev/stdin b.txt /dev/stdin\n1\n2\n",
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar fisierul de intrare /dev/stdin\n",
       .piped = true},
      {.what = "a FIFO fed by another process as an input and, spelled ./p, as the output",
       .files = {abc[1]},
       .names = {"p", "b.txt", "./p"},
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p\n",
       .setup = make_fifo,
       .before = "timeout 10 sh -c \"printf '1\\n' > p\" & "},
      {.what = "the first input renamed and linked as the output while a FIFO input is awaited",
       .files = abc,
       .names = {"a.txt", "p", "c.txt"},
       .status = 1,
       .err = "interclasare: c.txt: este chiar fisierul de intrare a.txt\n",
       .out = abc[0].second,
       .setup = make_fifo,
       // Opening p for writing waits until the program opens it, after a.txt.
       .before = "{ exec 3> p; mv a.txt x.txt; ln x.txt c.txt; printf '2\\n' >&3; } & ",
       .after = Files{{"x.txt", abc[0].second}}},
      {.what = "/dev/null may be an input and the output at once",
       .files = {abc[1]},
       .names = {"/dev/null", "b.txt", "/dev/null"}},
      {.what = "/dev/null as both inputs reads empty twice",
       .names = {"/dev/null", "/dev/null", "c.txt"},
       .out = ""},
  };
  rows.insert(rows.end(), posix.begin(), posix.end());
#else
  const bool cp1250 = ansi_is_1250();
  const std::vector<Case> windows = {
      {.what = "NUL as both inputs reads empty twice", .names = {"NUL", "NUL", "c.txt"}, .out = ""},
      {.what = "the output is the input, in UTF-8 with its mark",
       .files = romanian,
       .input = "\xEF\xBB\xBF"
                "număr.txt b.txt număr.txt\n",
       .status = 1,
       .err = "interclasare: număr.txt: este chiar fisierul de intrare număr.txt\n"},
      {.what = "the output is the input, in the ANSI code page",
       .files = romanian,
       .names = {"num\xe3r.txt", "b.txt", "num\xe3r.txt"},
       .status = 1,
       .err = cp1250 ? "interclasare: număr.txt: este chiar fisierul de intrare număr.txt\n"
                     : "interclasare: numãr.txt" + no_file},
      // Each open of a named pipe is a connection of its own to the pipe's server: what is
      // written to one is not read from the other, so one name for both is no loop.
      {.what = "a named pipe as an input and as the output: two connections to its server",
       .files = {abc[1]},
       .names = {"\\\\.\\pipe\\interclasare-row", "b.txt", "\\\\.\\pipe\\interclasare-row"},
       .after = Files{abc[1], {"saved.txt", "1\r\n2\r\n4\r\n5\r\n9\r\n9\r\n"}},
       .launcher = quote(seen(PIPE_SERVER)) + " interclasare-row \"1 9 9\" saved.txt"},
      // A name that Windows takes for a device in any folder, with any extension: the numbers
      // would go nowhere, or to a port, with status 0.
      {.what = "an output named nul.txt is the device NUL",
       .files = abc,
       .names = {"a.txt", "b.txt", "nul.txt"},
       .status = 1,
       .err = "interclasare: nul.txt: Windows ia numele drept dispozitivul NUL, nu drept un "
              "fisier; alegeti alt nume\n"},
      // The console's screen, which a run without a console (as here) cannot even open.
      {.what = "an output named conout$.txt is the console's screen",
       .files = abc,
       .names = {"a.txt", "b.txt", "conout$.txt"},
       .status = 1,
       .err = "interclasare: conout$.txt: Windows ia numele drept dispozitivul CONOUT$, care nu "
              "se deschide (nu exista o consola, programul ruleaza fara fereastra); alegeti alt "
              "nume\n"},
      {.what = "an output in a folder named com1 with an extension is the port COM1",
       .files = {abc[0], abc[1], {"sub/", ""}},
       .names = {"a.txt", "b.txt", "sub\\Com1.log"},
       .status = 1,
       .err = "interclasare: sub\\Com1.log: Windows ia numele drept dispozitivul COM1, nu drept "
              "un fisier; alegeti alt nume\n"},
      {.what = "an input named NUL.txt. is the device NUL",
       .files = abc,
       .names = {"NUL.txt.", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: NUL.txt.: Windows ia numele drept dispozitivul NUL, nu drept un "
              "fisier; alegeti alt nume\n"},
      {.what = "an input named con.txt with no console to open",
       .files = abc,
       .names = {"con.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: con.txt: Windows ia numele drept dispozitivul CON, care nu se "
              "deschide (nu exista o consola, programul ruleaza fara fereastra); alegeti alt "
              "nume\n"},
      // Named as itself, a device is what the user asked for.
      {.what = "the output NUL named as itself", .files = abc, .names = {"a.txt", "b.txt", "NUL"}},
      // A file cmd opened for the program's own stream, which shares it with no other open:
      // no other program holds it, and the reason says whose it is, however it is spelled. The
      // inner cmd takes the redirection that the caret keeps from the outer one. (Wine's cmd
      // reads a line that begins "2>" as a command: standard error's is a unit row.)
      {.what = "the output the file cmd redirects standard output to",
       .files = {abc[0], abc[1], {"log.txt", ""}},
       .names = {"a.txt", "b.txt", "LOG.TXT."},
       .status = 1,
       .err = "interclasare: LOG.TXT.: este chiar fisierul in care se scrie iesirea standard\n",
       .prompts = 0,
       .after = Files{abc[0], abc[1], {"log.txt", shown(3)}},
       .launcher = "cmd /c ^>^>log.txt"},
      {.what = "an input the file cmd redirects standard output to",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul in care se scrie iesirea standard\n",
       .prompts = 0,
       .after = Files{{"a.txt", abc[0].second + shown(3)}, abc[1]},
       .launcher = "cmd /c ^>^>a.txt"},
      {.what = "the output the names file, spelled otherwise",
       .files = {abc[0], abc[1], {"n.txt", "a.txt b.txt .\\N.TXT\n"}},
       .status = 1,
       .err = "interclasare: .\\N.TXT: este chiar intrarea standard, de unde s-au citit numele\n",
       .redirect = "< n.txt"},
  };
  rows.insert(rows.end(), windows.begin(), windows.end());
#endif
  return rows;
}

}  // namespace

PROGRAM_TABLE(Identity, identity_rows);

#ifndef _WIN32
namespace {

TEST(Identity, FilesOnTwoFileSystemsWithOneInodeNumberAreTwoFiles) {
  const test::TempDir dir;
  for (const char* sub : {"x", "y"}) {
    fs::create_directory(dir / sub);
    if (std::system(
            ("mount -t tmpfs -o size=64k tmpfs " + quote(dir / sub) + " 2>/dev/null").c_str()) !=
        0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    }
  }
  test::write_file(dir / "x/a.txt", "1\n3\n");
  test::write_file(dir / "y/c.txt", "old\n");
  test::write_file(dir / "b.txt", "2\n");
  struct stat a {};
  struct stat c {};
  const bool same_number = stat((dir / "x/a.txt").c_str(), &a) == 0 &&
                           stat((dir / "y/c.txt").c_str(), &c) == 0 && a.st_ino == c.st_ino;

  const Result r = run(dir.path(), {names_line({"x/a.txt", "b.txt", "y/c.txt"})});
  const std::string written = test::read_file(dir / "y/c.txt");
  for (const char* sub : {"x", "y"}) {
    EXPECT_EQ(std::system(("umount " + quote(dir / sub)).c_str()), 0);
  }

  if (!same_number) GTEST_SKIP() << "the two first files did not get one inode number";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(written, "1\n2\n3\n");
}

TEST(Identity, ABlockDeviceThatIsAnInputIsNotOverwritten) {
  const test::TempDir dir;
  const std::string image = "1\n2\n" + std::string(4092, ' ');
  test::write_file(dir / "img", image);
  test::write_file(dir / "b.txt", "3\n");
  std::string device = shell("losetup -f --show " + quote(dir / "img"), dir / "dev");
  if (device.empty()) GTEST_SKIP() << "no loop device here (not root?)";
  device.pop_back();  // the line end
  // A second node for the same device: a different file, the same disk.
  const std::string numbers = shell("stat -c '%t %T' " + device, dir / "numbers");
  const bool node = std::system(("cd " + quote(dir.path()) + " && mknod blk b $(printf '%d %d' 0x" +
                                 numbers.substr(0, numbers.find(' ')) + " 0x" +
                                 numbers.substr(numbers.find(' ') + 1) + ")")
                                    .c_str()) == 0;

  const Result same = run(dir.path(), {names_line({device, "b.txt", device})});
  const Result other = run(dir.path(), {names_line({device, "b.txt", "blk"})});
  EXPECT_EQ(std::system(("losetup -d " + device).c_str()), 0);

  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "interclasare: " + device + ": este chiar fisierul de intrare " + device + '\n');
  EXPECT_TRUE(node);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "interclasare: blk: este chiar fisierul de intrare " + device + '\n');
  EXPECT_TRUE(test::read_file(dir / "img") == image) << "the image behind the device changed";
}

}  // namespace
#endif
