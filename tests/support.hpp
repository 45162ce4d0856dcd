// Temporary folders, whole-file reads and writes, and UTF-16 text, shared by the tests and
// the fuzzers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

namespace fs = std::filesystem;

// A fresh folder, in the temporary folder or in `under`, removed with everything in it at the
// end of the test.
class TempDir {
 public:
  explicit TempDir(const fs::path& under = fs::temp_directory_path()) {
    std::random_device rd;
    path_ = under / ("interclasare-test-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }
  // `name` in UTF-8, as on Linux; a narrow name on Windows would be taken byte by byte.
  fs::path operator/(const std::string& name) const {
    return path_ / fs::path(std::u8string(name.begin(), name.end()));
  }

 private:
  fs::path path_;
};

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The rounds a model test makes of `rounds`: fewer where $INTERCLASARE_MODEL_ROUNDS says so
// (under Wine, whose runs add only the system's calls to the logic the native runs cover).
inline int model_rounds(int rounds) {
  const char* set = std::getenv("INTERCLASARE_MODEL_ROUNDS");
  const long fewer = set != nullptr ? std::strtol(set, nullptr, 10) : rounds;
  return fewer > 0 && fewer < rounds ? static_cast<int>(fewer) : rounds;
}

// A test's name from a row's description: its words, joined by "_".
inline std::string test_name(std::string_view what) {
  std::string name;
  for (const char c : what) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// UTF-8 `text` as UTF-16 after its byte order mark, little- or big-endian.
inline std::string utf16(const std::string& text, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char32_t u) {
    const auto hi = static_cast<char>(u >> 8U);
    const auto lo = static_cast<char>(u & 0xffU);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t size = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    char32_t c = size == 1 ? b : b & (0x7fU >> size);
    for (std::size_t k = 1; k < size; ++k) c = c << 6U | (text.at(i + k) & 0x3fU);
    i += size;
    if (c >= 0x10000) {
      unit(0xd800 + ((c - 0x10000) >> 10U));
      unit(0xdc00 + ((c - 0x10000) & 0x3ffU));
    } else {
      unit(c);
    }
  }
  return out;
}

// Sets the variable `name` of this process's environment, or removes it when `value` is null.
inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
  (void)_putenv_s(name, value != nullptr ? value : "");
#else
  (void)(value != nullptr ? setenv(name, value, 1) : unsetenv(name));
#endif
}

inline std::string utf16le(const std::string& text) { return utf16(text, false); }
inline std::string utf16be(const std::string& text) { return utf16(text, true); }

// `text` with the line end that a text-mode stream writes on this platform.
inline std::string native(const std::string& text) {
#ifdef _WIN32
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return text;
#endif
}

}  // namespace test
