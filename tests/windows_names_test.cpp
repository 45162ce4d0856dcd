// The names Windows takes for devices, judged on the name alone, in the test process on every
// system; and what this system makes of them.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/traits.hpp"
#include "rows.hpp"
#include "support.hpp"
#include "windows_names.hpp"

namespace devices_test {

struct Row {
  std::string name;
  std::string device;  // empty: a file name, or the device named as itself
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << '"' << r.name << '"' << (r.device.empty() ? " a file" : " a device");
}

class Devices : public testing::TestWithParam<Row> {};

TEST_P(Devices, AreFoundInAnyFolderWithAnyExtension) {
  EXPECT_EQ(interclasare::device_in_name(GetParam().name), GetParam().device);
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
        {"NUL", ""},
        {"con", ""},
        {"CONOUT$", ""},
        {"NUL:", ""},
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
}

}  // namespace devices_test
