// The names Windows takes for devices, judged on the name alone, in the test process on every
// system; and what this system makes of them.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include "platform/files.hpp"
#include "platform/traits.hpp"
#include "rows.hpp"
#include "support.hpp"
#include "windows_names.hpp"

namespace devices_test {

struct Row {
  std::string name;
  std::string device;      // empty: a file name
  bool as_itself = false;  // the device asked for by its own name
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << '"' << r.name << '"'
      << (r.device.empty() ? " a file"
          : r.as_itself    ? " the device itself"
                           : " a device");
}

class Devices : public testing::TestWithParam<Row> {};

TEST_P(Devices, AreFoundInAnyFolderWithAnyExtension) {
  const Row& row = GetParam();
  EXPECT_EQ(interclasare::device_in_name(row.name), row.as_itself ? "" : row.device);
  EXPECT_EQ(interclasare::device_of(row.name), row.device);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Devices,
    testing::ValuesIn(std::vector<Row>{
        // With an extension, in a folder, in any case, with trailing dots or blanks.
        {"nul.txt", "NUL"},
        {"NUL.log", "NUL"},
        {"sub\\nul", "NUL"},
        {"sub/Con", "CON"},
        {"C:\\x\\aux.txt", "AUX"},
        {"C:prn", "PRN"},
        {"sub\\com1.log", "COM1"},
        {"lpt9.a.b", "LPT9"},
        {"nul.", "NUL"},
        {"nul  ", "NUL"},
        {"nul .txt", "NUL"},
        {"aux:x", "AUX"},
        {"com\xc2\xb9.txt", "COM\xc2\xb9"},
        {"sub\\lpt\xc2\xb3", "LPT\xc2\xb3"},
        {"conout$.txt", "CONOUT$"},
        {"sub\\Conin$", "CONIN$"},
        {"CONIN$.log", "CONIN$"},
        // A device named as itself.
        {"NUL", "NUL", true},
        {"con", "CON", true},
        {"lpt1", "LPT1", true},
        {"CONOUT$", "CONOUT$", true},
        {"NUL:", "NUL", true},
        {"\\\\.\\NUL", ""},
        {"\\\\?\\C:\\x\\nul.txt", ""},
        // Names that only begin like one, or hold one elsewhere.
        {"null.txt", ""},
        {"com10", ""},
        {"com0.txt", ""},
        {"lpt\xc2\xb4", ""},
        {"conx", ""},
        {"conout", ""},
        {"conin$$", ""},
        {"nul\\a.txt", ""},
        {"a.nul", ""},
        {" nul", ""},
        {"", ""},
        {"numere.txt", ""},
    }),
    test::row_name);

struct Trim {
  std::string name;
  bool to_nothing = false;
};

void PrintTo(const Trim& t, std::ostream* os) {
  *os << '"' << t.name << '"' << (t.to_nothing ? " trimmed to nothing" : " kept");
}

class Trimmed : public testing::TestWithParam<Trim> {};

TEST_P(Trimmed, WhenTheLastPartIsBlanksAndDots) {
  EXPECT_EQ(interclasare::trimmed_to_nothing(GetParam().name), GetParam().to_nothing);
}

INSTANTIATE_TEST_SUITE_P(Rows, Trimmed,
                         testing::ValuesIn(std::vector<Trim>{
                             {" ", true},
                             {"   ", true},
                             {" . ", true},
                             {". .", true},
                             {"sub\\  ", true},
                             {"C:\\x/ .", true},
                             // Dots alone name the folder or its parent; a letter is kept.
                             {".", false},
                             {"..", false},
                             {"...", false},
                             {"a ", false},
                             {" a", false},
                             {"  \\x", false},
                             {"\\\\?\\C:\\  ", false},
                             {"", false},
                         }),
                         test::row_name);

// The first character Windows allows in no name: a drive's colon and the prefix of the object
// namespace (\\?\ and \\.\, four characters) are no such character.
TEST(Forbidden, IsTheFirstCharacterNoNameMayHold) {
  const std::vector<std::pair<std::string, char>> rows = {
      {"a<b.txt", '<'},  {"ab:c", ':'},     {"C:\\x\\a.txt", '\0'},
      {"C:a|b", '|'},    {"x\x01", '\x01'}, {"\\\\?\\C:\\a.txt", '\0'},
      {"\\\\.\\", '\0'}, {"\\\\?\\", '\0'}, {"\\\\?\\a?b", '?'},
      {"\\\\?", '?'},
  };
  for (const auto& [name, forbidden] : rows) {
    EXPECT_EQ(interclasare::forbidden_in_name(name), forbidden) << name;
  }
}

// What this system makes of a name: Windows takes some for devices and refuses some characters;
// another system maps no name so, and its messages say only its own reason.
TEST(NameFault, IsThisSystemsOwn) {
  namespace os = interclasare::os;
  const bool windows = os::names_devices;
  EXPECT_EQ(os::name_fault(os::name("sub/nul.txt")).device, windows ? "NUL" : "");
  EXPECT_EQ(os::name_fault(os::name("a<b.txt"), os::bad_name).forbidden, windows ? '<' : '\0');
  // A character is blamed only when the system refused the name.
  EXPECT_EQ(os::name_fault(os::name("a<b.txt"), ENOENT).forbidden, '\0');
  EXPECT_EQ(os::name_fault(os::name("numere.txt")).device, "");
  // A device named as itself is blamed only when it did not open; so is a name trimmed away.
  EXPECT_EQ(os::name_fault(os::name("lpt1")).device, "");
  EXPECT_EQ(os::name_fault(os::name("lpt1"), ENOENT).device, windows ? "LPT1" : "");
  EXPECT_FALSE(os::name_fault(os::name("  ")).trimmed);
  EXPECT_EQ(os::name_fault(os::name("  "), ENOENT).trimmed, windows);
}

#ifdef _WIN32
// A file that one of the program's own streams holds without sharing, as cmd's redirections
// leave it, is named as that stream, whatever the name's spelling; one held by another open is
// no stream's.
TEST(NameFault, NamesTheProgramsOwnStreamThatHoldsTheFile) {
  namespace os = interclasare::os;
  const test::TempDir dir;
  const std::string path = (dir / "held.txt").string();
  test::write_file(dir / "held.txt", "");
  for (const int stream : {-1, os::standard_input, os::standard_output, os::standard_error}) {
    const HANDLE held = CreateFileW(os::name(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(held), 0);
    const int saved = stream >= 0 ? _dup(stream) : -1;
    if (stream >= 0) _dup2(fd, stream);
    const os::Name spelled = os::name(dir.path().string() + "\\HELD.TXT.");
    const os::Result<int> opened = os::open_output(spelled);
    const int named = os::name_fault(spelled, opened.error).stream;
    // Put back before anything is printed.
    if (stream >= 0) {
      _dup2(saved, stream);
      _close(saved);
    }
    _close(fd);
    EXPECT_EQ(opened.error, os::in_use) << stream;
    EXPECT_EQ(named, stream);
  }
}
#endif

}  // namespace devices_test
